#include "shell/line_input.h"

#include "shell/screenkit.h"

std::string ReadLine(Program& p, size_t maxLength) {
  Console& c = p.console;
  const int row = c.CursorRow(), column = c.CursorColumn();
  std::string line;
  c.MoveCursor(row, column, true);
  while (true) {
    std::string key = WaitKey(p);
    if (key == keys::Enter) break;
    if (key == keys::Backspace) {
      if (!line.empty()) {
        line.pop_back();
        c.MoveCursor(row, column + static_cast<int>(line.size()));
        c.PrintText(" ");
      }
    } else if (key.size() == 1 && static_cast<unsigned char>(key[0]) >= 32 &&
               line.size() < maxLength) {
      line += key;
      c.MoveCursor(row, column);
      c.PrintText(line);
    }
    c.MoveCursor(row, column + static_cast<int>(line.size()), true);
  }
  c.PrintLine("");
  return line;
}

std::string ReadMaskedKey(Program& p) {
  std::string text;
  for (int keysRead = 0; keysRead < 10; ++keysRead) {
    std::string key = WaitKey(p);
    if (key == keys::Enter) break;
    text += key;
    p.console.PrintText("*");
  }
  p.console.PrintLine("");
  return text;
}
