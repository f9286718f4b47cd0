/*
 * Reads a line or a masked key at the place where the cursor stands. Both functions remember that
 * place and work out each later cursor position from it and the count of what was typed. Both end
 * the screen line on leaving, by Esc as well.
 */
#include "shell/line_input.h"

#include <vector>

#include "shell/screenkit.h"

std::string ReadLine(Program& p, size_t maxLength) {
  Console& c = p.console;
  const int row = c.CursorRow(), column = c.CursorColumn();
  std::string line;
  c.MoveCursor(row, column, true);
  // Only single characters from 32 up are added; extended keys and anything beyond maxLength are
  // ignored.
  while (true) {
    std::string key = WaitKey(p);
    if (key == keys::Enter) break;
    if (key == keys::Esc) {
      line.clear();
      break;
    }
    if (key == keys::Backspace) {
      if (!line.empty()) {
        line.pop_back();
        c.MoveCursor(row, column + static_cast<int>(line.size()));
        // Blanks the cell of the removed character, which printing the shorter line would leave on
        // the screen.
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

std::optional<std::string> ReadMaskedKey(Program& p) {
  Console& c = p.console;
  const int row = c.CursorRow(), column = c.CursorColumn();
  std::vector<std::string> typed;  // an extended key is one key of two characters
  // The tenth key ends the input without Enter. The limit counts keys, so ten extended keys give a
  // text of 20 characters.
  while (typed.size() < 10) {
    std::string key = WaitKey(p);
    if (key == keys::Enter) break;
    if (key == keys::Esc) {
      c.PrintLine("");
      return std::nullopt;
    }
    if (key == keys::Backspace) {
      if (!typed.empty()) {
        typed.pop_back();
        c.MoveCursor(row, column + static_cast<int>(typed.size()));
        c.PrintText(" ");
        c.MoveCursor(row, column + static_cast<int>(typed.size()));
      }
      continue;
    }
    typed.push_back(key);
    c.PrintText("*");
  }
  c.PrintLine("");
  std::string text;
  for (const std::string& k : typed) text += k;
  // Enter pressed at once gives an empty text, which differs from the nullopt of Esc.
  return text;
}
