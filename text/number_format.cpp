#include "text/number_format.h"

#include <cmath>
#include <cstdio>

namespace {

// Half away from zero, as the masks round.
double RoundTo(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return std::round(value * scale) / scale;
}

std::string Field(double value, int width, int decimals, bool fitted) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, RoundTo(value, decimals));
  std::string s = text;
  if (s == "-0" || s == "-0.0") s.erase(0, 1);
  if (static_cast<int>(s.size()) > width) return fitted ? std::string(width, '*') : "%" + s;
  return std::string(width - s.size(), ' ') + s;
}

}  // namespace

namespace {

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
    int decimals = 0;
    if (i + 1 < mask.size() && mask[i] == '.' && mask[i + 1] == '#') {
      ++i;
      while (i < mask.size() && mask[i] == '#') {
        ++i;
        ++decimals;
      }
    }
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
