/*
 * Takes DecimalText's figure and swaps the point for a comma; a fraction is multiplied by 100
 * before its two decimals are rounded.
 */
#include "text/spanish_numbers.h"

#include "text/number_format.h"

std::string SpanishDecimal(double value, int decimals) {
  std::string s = DecimalText(value, decimals);
  for (char& c : s)
    if (c == '.') c = ',';
  return s;
}

std::string PercentFigure(double fraction) {
  return SpanishDecimal(fraction * 100, 2);
}

std::string PercentText(double fraction) {
  return PercentFigure(fraction) + " %";
}
