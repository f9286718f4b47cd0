/*
 * Draws one spinner character per call and decides which ticks are worth showing.
 */
#include "shell/spinner.h"

void Spinner::Advance(Console& console) {
  static constexpr const char* kCycle[] = {"-", "\\", "|", "/"};
  console.MoveCursor(row_, column_);
  console.PrintText(kCycle[position_]);
  position_ = (position_ + 1) % 4;
}

bool TickThrottle::Due() {
  // The clock is read on one tick in 256; the others cost an increment.
  if ((++ticks_ & 255) != 0) return false;
  auto now = std::chrono::steady_clock::now();
  if (now - shown_ < std::chrono::milliseconds(80)) return false;
  shown_ = now;
  return true;
}
