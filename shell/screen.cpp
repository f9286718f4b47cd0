/*
 * Keeps the text screen as a grid of cells with a cursor and current colours. Printing writes
 * cells in those colours and wraps or scrolls as needed. Changes to the cells or the cursor
 * position raise the version, by which a device can tell that there is something new.
 */
#include "shell/screen.h"

#include <algorithm>

Screen::Screen() {
  Clear();
}

void Screen::SetColours(int fg, int bg) {
  fg_ = fg & 15;
  bg_ = bg & 7;  // backgrounds above 7 show as their low three bits; nothing blinks
}

void Screen::Clear() {
  for (auto& row : cells_)
    row.fill(Cell{' ', static_cast<uint8_t>(fg_), static_cast<uint8_t>(bg_)});
  row_ = 1;
  column_ = 1;
  pendingWrap_ = false;
  ++version_;
}

void Screen::MoveCursor(int row, int column) {
  row_ = std::clamp(row, 1, kRows);
  column_ = std::clamp(column, 1, kColumns);
  pendingWrap_ = false;
  ++version_;
}

// The new bottom row takes the current colours; LineEnd raises the version for it.
void Screen::Scroll() {
  for (int r = 0; r + 1 < kRows; ++r) cells_[r] = cells_[r + 1];
  cells_[kRows - 1].fill(Cell{' ', static_cast<uint8_t>(fg_), static_cast<uint8_t>(bg_)});
}

void Screen::LineEnd() {
  pendingWrap_ = false;
  column_ = 1;
  if (row_ == kRows) {
    Scroll();
  } else {
    ++row_;
  }
  ++version_;
}

void Screen::Print(std::string_view text) {
  for (char c : text) {
    if (pendingWrap_) LineEnd();  // a character after column 80 starts the next row
    cells_[row_ - 1][column_ - 1] =
        Cell{static_cast<unsigned char>(c), static_cast<uint8_t>(fg_), static_cast<uint8_t>(bg_)};
    if (column_ == kColumns) {
      // The wrap waits for the next character, so filling row 25 up to column 80 does not scroll
      // by itself.
      pendingWrap_ = true;
    } else {
      ++column_;
    }
  }
  ++version_;
}

const Cell& Screen::At(int row, int column) const {
  return cells_[std::clamp(row, 1, kRows) - 1][std::clamp(column, 1, kColumns) - 1];
}

std::string Screen::Text(int row, int column, int length) const {
  std::string out;
  for (int c = column; c < column + length && c <= kColumns; ++c)
    out += static_cast<char>(At(row, c).ch);
  return out;
}

std::string Screen::RowText(int row) const {
  return Text(row, 1, kColumns);
}
