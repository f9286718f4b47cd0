// The turning "-\|/" that shows long work is alive, and the throttle that keeps it cheap.
#pragma once

#include <chrono>

#include "shell/console.h"

class Spinner {
 public:
  Spinner(int row, int column) : row_(row), column_(column) {}
  void MoveTo(int row, int column) {
    row_ = row;
    column_ = column;
  }
  // Writes the next character of the cycle at the spinner's place.
  void Advance(Console& console);

 private:
  int row_, column_;
  int position_ = 0;  // carries over from one use to the next for the whole run
};

// Says when a tick should show: every 256th tick, and no more often than every 80 ms, so
// that fast work does not spend its time drawing.
class TickThrottle {
 public:
  bool Due();

 private:
  unsigned ticks_ = 0;
  std::chrono::steady_clock::time_point shown_{};
};
