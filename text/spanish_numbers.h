// Numbers written as a Spanish reader expects them in the texts we add: a decimal comma.
#pragma once

#include <string>

// A fraction as a percentage with two decimals: 0.125 -> "12,50 %".
std::string PercentText(double fraction);
