#include "text/spanish_numbers.h"

#include <cstdio>

std::string PercentText(double fraction) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f %%", fraction * 100);
  std::string s = text;
  for (char& c : s)
    if (c == '.') c = ',';
  return s;
}
