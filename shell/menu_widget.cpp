/*
 * Shows a menu and moves its highlight until Enter picks an item. Each pass redraws the title,
 * items and prompt, then reads one key. The menu's own items wrap between the first and last
 * number, while added items, numbered above them, are left by row through ByRow.
 */
#include "shell/menu_widget.h"

#include "shell/screenkit.h"

namespace {

// The item on the next row up or down from the item numbered cursor; cursor itself at an end.
int ByRow(const MenuLayout& menu, int cursor, int step) {
  int row = 0;
  for (const MenuEntry& item : menu.items)
    if (item.number == cursor) row = item.row;
  // best starts as cursor, so an end item stays put, and bestRow starts beyond the real rows, so
  // the first match is taken. With rows 8, 9 and 13, a step down from 9 finds 13.
  int best = cursor, bestRow = step > 0 ? 1 << 30 : -1;
  for (const MenuEntry& item : menu.items)
    if (step > 0 ? item.row > row && item.row < bestRow : item.row < row && item.row > bestRow) {
      best = item.number;
      bestRow = item.row;
    }
  return best;
}

}  // namespace

int ChooseMenuItem(Program& p, const MenuLayout& menu, int& cursor,
                   const std::function<void(Program&)>& drawPrompt) {
  // The menu must have items, and cursor belongs to the caller, so the highlight is kept between
  // calls.
  const int first = menu.items.front().number;
  const int last = menu.lastOwn ? menu.lastOwn : menu.items.back().number;
  while (true) {
    SetColourRole(p, RoleTitle);
    PrintAt(p, menu.titleRow, menu.titleColumn, menu.title);
    for (const MenuEntry& item : menu.items) {
      SetColourRole(p, item.number == cursor ? RoleSelected : RoleItem);
      if (menu.itemLineEnd)
        PrintLineAt(p, item.row, menu.itemColumn, item.text);
      else
        PrintAt(p, item.row, menu.itemColumn, item.text);
    }
    drawPrompt(p);
    SetColourRole(p, RoleNormal);
    const int k = ScanCode(WaitKey(p));
    if (k == scan::Enter) return cursor;
    const bool onAdded = cursor > last;
    if (k >= menu.firstDigit && k <= menu.lastDigit) {
      cursor = k - '0';
      bool added = false;
      for (const MenuEntry& e : menu.items) added |= e.number == cursor && cursor > last;
      // Skips the wrap below, which would send a number above last back to first.
      if (added) continue;  // an added item, by its own digit
    } else if (onAdded && (k == scan::Up || k == scan::Down)) {
      cursor = ByRow(menu, cursor, k == scan::Up ? -1 : 1);
      continue;
    } else if (k == scan::Up) {
      --cursor;
    } else if (k == scan::Down) {
      ++cursor;
    }
    // With items 1 to 4, Up on 1 gives 0 and wraps to 4; Down on 4 gives 5 and wraps to 1.
    if (cursor < first) cursor = last;
    if (cursor > last) cursor = first;
  }
}
