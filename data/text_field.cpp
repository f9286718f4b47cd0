/*
 * Trims, upper-cases and reads numbers from the blank-padded code page 437 text of record fields,
 * with no state kept between calls.
 */
#include "data/text_field.h"

#include <algorithm>
#include <cmath>

#include "text/cp437.h"

std::string TrimRight(std::string_view s) {
  return std::string(TrimRightView(s));
}

std::string TrimBoth(std::string_view s) {
  size_t b = 0;
  while (b < s.size() && s[b] == ' ') ++b;
  return TrimRight(s.substr(b));
}

std::string ToUpper(std::string_view s) {
  std::string out(s);
  // The inner cast keeps codes above 127 from reaching UpperCase as negative values where char is
  // signed.
  for (char& c : out) c = static_cast<char>(cp437::UpperCase(static_cast<unsigned char>(c)));
  return out;
}

double NumericValue(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  double sign = 1;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) sign = s[i++] == '-' ? -1 : 1;
  double value = 0, scale = 0;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c >= '0' && c <= '9') {
      // A scale of 0 means that no decimal point has been met: "12.5" builds 12, then adds 5 *
      // 0.1.
      if (scale == 0) {
        value = value * 10 + (c - '0');
      } else {
        value += (c - '0') * scale;
        scale /= 10;
      }
    } else if (c == '.' && scale == 0) {
      scale = 0.1;
    } else {
      break;
    }
  }
  // An exponent: E followed by digits.
  if (i + 1 < s.size() && (s[i] == 'E' || s[i] == 'e')) {
    size_t j = i + 1;
    int expSign = 1;
    if (s[j] == '-' || s[j] == '+') expSign = s[j++] == '-' ? -1 : 1;
    int exponent = 0;
    bool digits = false;
    for (; j < s.size() && s[j] >= '0' && s[j] <= '9'; ++j) {
      // The cap keeps a long run of digits from overflowing the int.
      exponent = std::min(exponent * 10 + (s[j] - '0'), 400);
      digits = true;
    }
    // Without a digit after it the E changes nothing: "5E-" stays 5.
    if (digits) value *= std::pow(10.0, expSign * exponent);
  }
  return sign * value;
}
