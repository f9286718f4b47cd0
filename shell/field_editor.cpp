/*
 * Edits a line of text in a blank-padded buffer through a window that scrolls when the text is
 * wider than the field. Each key either moves the cursor, changes the buffer and redraws the
 * window, or leaves with a result code for the form. The editing flag separates a field just
 * entered, where the first character typed replaces the old text, from one already being changed.
 */
#include "shell/field_editor.h"

#include <algorithm>

#include "shell/screenkit.h"
#include "text/cp437.h"

namespace {

// Positions count from 1, so position n is buffer[n - 1]; pos stays within 1 to maxLength, and the
// buffer must hold at least maxLength characters.
struct FieldState {
  Program& p;
  std::string& buffer;
  int row, column, width, maxLength;
  int pos = 1;   // P: cursor position in the buffer, 1-based
  int view = 1;  // V: first buffer position shown
  bool editing = false;
  bool insert = true;

  // With view 3, width 10 and pos 5 this prints positions 3 to 12 and puts the cursor at column +
  // 2.
  void Redraw() {
    Console& c = p.console;
    c.MoveCursor(row, column);
    c.PrintLine(std::string_view(buffer).substr(view - 1, width));
    c.MoveCursor(row, column + pos - view, true);
  }

  // Saves and restores the cursor, as the mark is printed at row 1, and ends in the role the
  // caller goes on with.
  void ShowMode(int role) {
    Console& c = p.console;
    int r = c.CursorRow(), col = c.CursorColumn();
    c.MoveCursor(1, 75);
    SetColourRole(p, RoleAttention);
    c.PrintLine(insert ? "[INS]" : "[SBR]");
    SetColourRole(p, role);
    c.MoveCursor(r, col);
  }

  // Removes the character at pos: with maxLength 5 and pos 2, "ABCDE" becomes "ACDE ".
  void CloseUp() {
    for (int j = pos; j < maxLength; ++j) buffer[j - 1] = buffer[j];
    buffer[maxLength - 1] = ' ';
  }

  void FollowLeft() {
    if (view > pos) view = pos;
  }
  // The cursor may stand one cell past the window. With width 10 and view 1, pos 11 does not
  // scroll, while pos 12 sets view to 2.
  void FollowRight() {
    if (pos - width > view) view = pos - width;
  }

  // Prints the buffer from its start again, however far the window was scrolled.
  void Leave(int16_t code, int role, int16_t& result) {
    SetColourRole(p, role);
    p.console.MoveCursor(row, column);
    p.console.PrintLine(std::string_view(buffer).substr(0, width));
    result = code;
    SetColourRole(p, RoleNormal);
  }
};

}  // namespace

void EditField(Program& p, std::string& oldValue, std::string& newValue, int row, int column,
               int width, int maxLength, int16_t& result, const FieldKeyHook& otherKey) {
  Console& c = p.console;
  // Later indexing relies on both: at least one cell, and a buffer no shorter than the window.
  width = std::max(width, 1);
  maxLength = std::max(maxLength, width);
  if (oldValue.empty()) oldValue.assign(width, ' ');
  c.MoveCursor(row, column);
  SetColourRole(p, RoleField);
  c.PrintLine(std::string_view(oldValue).substr(0, width));
  c.MoveCursor(row, column, true);

  newValue = oldValue;
  if (static_cast<int>(newValue.size()) < maxLength) newValue.resize(maxLength, ' ');
  FieldState f{p, newValue, row, column, width, maxLength};
  f.ShowMode(RoleField);

  while (true) {
    if (f.editing) {
      c.MoveCursor(24, 3, false);
      ShowHelpLine(p, " [ESC], Cancela. [ENTER] Acepta. ");
      SetColourRole(p, RoleEditing);
    }
    c.MoveCursor(row, column + f.pos - f.view, true);
    std::string key = WaitKey(p);
    if (key.empty()) continue;
    // Told apart before the code is looked at, because Down and the letter P both give 80, and
    // here P is text.
    if (keys::IsExtended(key)) {
      switch (ScanCode(key)) {
        case scan::Down:
          // Once editing has begun the vertical arrows do nothing, as forms do not keep the typed
          // text on EditNext or EditPrevious.
          if (!f.editing) return f.Leave(EditNext, RoleAttention, result);
          break;
        case scan::Up:
          if (!f.editing) return f.Leave(EditPrevious, RoleAttention, result);
          break;
        case scan::Left:
          // Moving counts as editing, so the next character goes into the old text instead of
          // replacing it.
          f.editing = true;
          SetColourRole(p, RoleEditing);
          f.pos = std::max(f.pos - 1, 1);
          f.FollowLeft();
          f.Redraw();
          break;
        case scan::Right:
          f.editing = true;
          SetColourRole(p, RoleEditing);
          f.pos = std::min(f.pos + 1, maxLength);
          f.FollowRight();
          f.Redraw();
          break;
        case scan::End:
          return f.Leave(EditFinish, RoleAttention, result);
        case scan::Del:
          f.CloseUp();
          f.Redraw();
          break;
        case scan::Ins:
          f.insert = !f.insert;
          f.ShowMode(RoleEditing);
          break;
        default:
          if (otherKey) otherKey(key);
          break;
      }
      continue;
    }
    const int k = ScanCode(key);
    if (k == scan::Enter) return f.Leave(EditAccept, RoleNormal, result);
    if (k == scan::Backspace) {
      SetColourRole(p, RoleEditing);
      f.pos = std::max(f.pos - 1, 1);
      f.FollowLeft();
      f.CloseUp();
      f.Redraw();
      continue;
    }
    if (k == scan::Esc) {
      // newValue still holds the edited text here; only the result tells the caller to ignore it.
      result = EditCancel;
      SetColourRole(p, RoleAttention);
      c.MoveCursor(row, column);
      c.PrintLine(std::string_view(oldValue).substr(0, width));
      SetColourRole(p, RoleNormal);
      return;
    }
    if (k < scan::Space) continue;
    if (!f.editing) {
      f.editing = true;
      f.pos = 1;
      f.view = 1;
      newValue.assign(maxLength, ' ');
    }
    // Makes room at pos, and the character in the last position drops out: with maxLength 5 and
    // pos 2, typing X turns "ABCDE" into "AXBCD".
    if (f.insert) {
      for (int j = maxLength; j >= f.pos + 1; --j) newValue[j - 1] = newValue[j - 2];
    }
    newValue[f.pos - 1] = static_cast<char>(k);
    SetColourRole(p, RoleEditing);
    f.pos = std::min(f.pos + 1, maxLength);
    f.FollowRight();
    f.Redraw();
  }
}
