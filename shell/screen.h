// The 80 x 25 text screen that every operation draws into; a device only presents it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

constexpr int kRows = 25;
constexpr int kColumns = 80;

struct Cell {
  unsigned char ch = ' ';
  uint8_t fg = 7;
  uint8_t bg = 0;  // already reduced to 0-7
  bool operator==(const Cell&) const = default;
};

class Screen {
 public:
  Screen();

  void SetColours(int fg, int bg);
  void Clear();
  void MoveCursor(int row, int column);
  void ShowCursor(bool shown) { cursorShown_ = shown; }
  void Print(std::string_view text);
  void LineEnd();

  int Row() const { return row_; }
  int Column() const { return column_; }
  bool CursorShown() const { return cursorShown_; }
  int Fg() const { return fg_; }
  int Bg() const { return bg_; }

  // 1-based row and column, clamped to the screen.
  const Cell& At(int row, int column) const;
  std::string Text(int row, int column, int length) const;  // code page 437 bytes
  std::string RowText(int row) const;

  // Everything of another screen (a copy taken before a screen drawn over this one), as a change.
  void RestoreFrom(const Screen& saved) {
    const uint64_t version = version_;
    *this = saved;
    version_ = version + 1;
  }

  // Increases on every change so a device presents only what changed.
  uint64_t Version() const { return version_; }

 private:
  void Scroll();

  std::array<std::array<Cell, kColumns>, kRows> cells_{};
  int row_ = 1, column_ = 1;
  bool pendingWrap_ = false;
  bool cursorShown_ = true;
  int fg_ = 7, bg_ = 0;
  uint64_t version_ = 0;
};
