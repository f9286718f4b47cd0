/*
 * Fills "#" masks with numbers and turns numbers into text: both mask functions go through Format
 * and Field, which take their digits from DecimalText.
 */
#include "text/number_format.h"

#include <charconv>
#include <cmath>

namespace {

// Half away from zero, as the masks round.
double RoundTo(double value, int decimals) {
  // A tie goes away from zero: 0.125 with two decimals becomes 12.5, then 13, then 0.13, where
  // to_chars alone would give 0.12.
  const double scale = std::pow(10.0, decimals);
  return std::round(value * scale) / scale;
}

std::string Field(double value, int width, int decimals, bool fitted) {
  std::string s = DecimalText(RoundTo(value, decimals), decimals);
  if (static_cast<int>(s.size()) > width) return fitted ? std::string(width, '*') : "%" + s;
  return std::string(width - s.size(), ' ') + s;
}

std::string Format(std::string_view mask, std::initializer_list<double> values, bool fitted) {
  std::string out;
  auto next = values.begin();
  for (size_t i = 0; i < mask.size();) {
    if (mask[i] != '#') {
      out += mask[i++];
      continue;
    }
    size_t start = i;
    while (i < mask.size() && mask[i] == '#') ++i;
    // The point counts in the width: "##.#" is four wide with one decimal, so 3.14 gives " 3.1".
    int decimals = 0;
    if (i + 1 < mask.size() && mask[i] == '.' && mask[i + 1] == '#') {
      ++i;
      while (i < mask.size() && mask[i] == '#') {
        ++i;
        ++decimals;
      }
    }
    // Missing values count as 0; surplus ones are ignored.
    const double value = next != values.end() ? *next++ : 0;
    out += Field(value, static_cast<int>(i - start), decimals, fitted);
  }
  return out;
}

}  // namespace

std::string FormatUsing(std::string_view mask, std::initializer_list<double> values) {
  return Format(mask, values, false);
}

std::string FormatUsingFitted(std::string_view mask, std::initializer_list<double> values) {
  return Format(mask, values, true);
}

std::string AsNumber(long value) {
  return " " + std::to_string(value) + " ";
}

std::string DecimalText(double value, int decimals) {
  // to_chars never looks at the locale, whatever LC_NUMERIC says.
  char text[512];
  const auto end =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
  std::string s(text, end);
  // -0.004 with two decimals comes out as "-0.00"; with nothing but zeros and the point after it,
  // the sign is dropped.
  if (s.find_first_not_of("-0.") == std::string::npos && s[0] == '-') s.erase(0, 1);
  return s;
}
