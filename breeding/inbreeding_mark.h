// From the F of the young of first cousins on, an F is marked on every screen, list and sheet.
#pragma once

constexpr double kInbreedingMark = 0.0625;

inline bool IsMarked(double f) {
  return f >= kInbreedingMark;
}
