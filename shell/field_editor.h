// EditField: the one input primitive of every form.
#pragma once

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
void EditField(Program& p, std::string& oldValue, std::string& newValue, int row, int column,
               int width, int maxLength, int16_t& result);
