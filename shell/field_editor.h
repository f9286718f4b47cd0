// EditField: the one input primitive of every form.
#pragma once

#include <functional>
#include <string>

#include "shell/program.h"

enum EditResult : int16_t {
  EditAccept = 2,
  EditNext = 1,
  EditPrevious = -1,
  EditFinish = 0,
  EditCancel = -10,
};

// Edits one line in place at (row, column), width cells wide, holding maxLength characters.
// oldValue becomes width blanks when empty; newValue is the buffer, meant only for EditAccept.
// The results after which a form keeps what was typed in the field: Enter, and [Fin], which
// ends the form with the field as it stands rather than throwing away what was typed there.
inline bool KeepsTypedText(int16_t result) {
  return result == EditAccept || result == EditFinish;
}

// otherKey, when given, is offered every extended key the field does not use (a screen's own
// function key); the screen it shows must leave the field's screen as it found it.
using FieldKeyHook = std::function<void(const std::string& key)>;
void EditField(Program& p, std::string& oldValue, std::string& newValue, int row, int column,
               int width, int maxLength, int16_t& result, const FieldKeyHook& otherKey = {});
