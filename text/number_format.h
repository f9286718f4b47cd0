// The number formats of the program, on screen, on paper and in files. None of them depends on
// the locale: a report gives the same bytes on every machine.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Fills a mask: each run of "#" (with an optional "." and more "#") takes the next value,
// rounded to the positions shown and right-aligned; every other character is written as it
// stands. A value that needs more positions than its field is written whole after a "%".
std::string FormatUsing(std::string_view mask, std::initializer_list<double> values);
// The same, but a value too wide for its field fills it with "*": for rows that must keep their
// width.
std::string FormatUsingFitted(std::string_view mask, std::initializer_list<double> values);

// A number printed as a number: a blank, the digits, a blank (" 1998 ", " 7 ").
std::string AsNumber(long value);

// A value with that many decimals and a decimal point, correctly rounded: 18.6, 4.17, 12
// (no decimals). Never "-0".
std::string DecimalText(double value, int decimals);
