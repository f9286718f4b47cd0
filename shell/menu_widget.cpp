#include "shell/menu_widget.h"

#include "shell/screenkit.h"

int ChooseMenuItem(Program& p, const MenuLayout& menu, int& cursor,
                   const std::function<void(Program&)>& drawPrompt) {
  const int first = menu.items.front().number, last = menu.items.back().number;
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
    if (k >= menu.firstDigit && k <= menu.lastDigit)
      cursor = k - '0';
    else if (k == scan::Up)
      --cursor;
    else if (k == scan::Down)
      ++cursor;
    else if (k == scan::Enter)
      return cursor;
    if (cursor < first) cursor = last;
    if (cursor > last) cursor = first;
  }
}
