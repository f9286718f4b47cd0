// Numbers written as a Spanish reader expects them in the texts we add: a decimal comma.
#pragma once

#include <string>

// A value with that many decimals and a decimal comma: 18,6.
std::string SpanishDecimal(double value, int decimals);
// A fraction as a percentage with two decimals: 0.125 -> "12,50 %".
std::string PercentText(double fraction);
// The same without the sign, for tables whose heading says "%": 0.125 -> "12,50".
std::string PercentFigure(double fraction);
