/*
 * Drives a bare Screen through its cursor, text and colour calls and reads cells back, mainly at
 * the right and bottom edges.
 */
#include "shell/screen.h"

#include <gtest/gtest.h>

TEST(Screen, PrintingToColumn80WaitsToWrapAndNeverLeavesAnEmptyRow) {
  Screen s;
  s.MoveCursor(3, 79);
  s.Print("ab");
  EXPECT_EQ(s.Row(), 3);
  EXPECT_EQ(s.Column(), 80);
  s.LineEnd();  // the line end clears the pending wrap: row 4, not row 5
  EXPECT_EQ(s.Row(), 4);
  s.MoveCursor(5, 80);
  // x fills column 80 and leaves the wrap pending; y carries it out and lands on row 6.
  s.Print("xy");
  EXPECT_EQ(s.At(5, 80).ch, 'x');
  EXPECT_EQ(s.At(6, 1).ch, 'y');
}

TEST(Screen, FillingRow25DoesNotScrollButALineEndThereDoes) {
  Screen s;
  s.MoveCursor(1, 1);
  s.Print("top");
  s.MoveCursor(25, 1);
  s.Print(std::string(80, 'z'));
  EXPECT_EQ(s.Text(1, 1, 3), "top");
  s.SetColours(14, 1);
  s.LineEnd();
  EXPECT_EQ(s.Text(24, 1, 3), "zzz");
  EXPECT_EQ(s.At(25, 1).ch, ' ');
  EXPECT_EQ(s.At(25, 1).bg, 1);  // the new row takes the current colours
  EXPECT_NE(s.Text(1, 1, 3), "top");
}

TEST(Screen, BackgroundShowsItsLowThreeBits) {
  Screen s;
  // 11 is 1011 in binary; its low three bits give 3.
  s.SetColours(0, 11);
  s.Print("a");
  EXPECT_EQ(s.At(1, 1).bg, 3);
  EXPECT_EQ(s.At(1, 1).fg, 0);
}
