// The one menu of the program: a title, items numbered by digits, a highlight that the digits,
// the arrows (or "H" and "P") move and that wraps, and Enter to choose.
#pragma once

#include <functional>
#include <vector>

#include "shell/program.h"

struct MenuEntry {
  int number;
  int row;
  const char* text;  // UTF-8
};

struct MenuLayout {
  int titleRow, titleColumn;
  const char* title;
  int itemColumn;
  bool itemLineEnd;  // the items are printed with a line end
  char firstDigit, lastDigit;
  std::vector<MenuEntry> items;  // in order: the first and last numbers bound the wrap
  // Items added after the menu's own (numbers above this one, on its free rows) are reached by
  // their digits and keep the arrows of the menu's own items as they were: on an added item the
  // arrows go to the item on the row above or below. 0: every item is the menu's own.
  int lastOwn = 0;
};

// Draws the title and the items, the one under cursor highlighted, then the prompt, and reads a
// key; acts on its last character until Enter, and returns the item then under the cursor.
int ChooseMenuItem(Program& p, const MenuLayout& menu, int& cursor,
                   const std::function<void(Program&)>& drawPrompt);
