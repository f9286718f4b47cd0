// Fixed-width, blank-padded text fields of the records.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

// The whole field as stored.
template <size_t N>
std::string Whole(const char (&field)[N]) {
  return std::string(field, N);
}

// The text without its trailing blanks (a zero byte counts as a blank), as a view into it.
inline std::string_view TrimRightView(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\0')) --n;
  return s.substr(0, n);
}

// The field without its trailing blanks.
template <size_t N>
std::string Trimmed(const char (&field)[N]) {
  return std::string(TrimRightView(std::string_view(field, N)));
}

// Stores a value padded with blanks on the right, or cut to the field's width.
template <size_t N>
void Store(char (&field)[N], std::string_view value) {
  size_t n = value.size() < N ? value.size() : N;
  std::memcpy(field, value.data(), n);
  std::memset(field + n, ' ', N - n);
}

template <size_t N>
void Blank(char (&field)[N]) {
  std::memset(field, ' ', N);
}

std::string TrimRight(std::string_view s);
std::string TrimBoth(std::string_view s);
// Code page 437 letters that have a capital there, a-z and ñ ç é ü ä ö å æ.
std::string ToUpper(std::string_view s);

// The numeric value of a text as typed: leading blanks skipped, an optional sign, digits with
// an optional decimal point and an optional exponent; reading stops at the first other character. 0
// when there is none.
double NumericValue(std::string_view s);
