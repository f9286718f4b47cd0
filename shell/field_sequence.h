// A form of several fields edited one at a time with EditField: the form gives the fields and
// a rule that says where each result leads; only EditAccept takes a field's text.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "shell/program.h"

struct SequenceField {
  int row, column, width, maxLength;
  std::string text;  // shown at first; replaced by the buffer on EditAccept
};

enum class FieldStep { Next, SkipNext, Previous, Stay, First, End, Cancel };
// Where the result of the field (0-based) of count fields leads. Next past the last field ends
// the form (SkipNext passes over one field); Previous before the first stays.
using FieldRule = std::function<FieldStep(int16_t result, size_t field, size_t count)>;

// Runs the form from its first field; false when it was cancelled.
bool RunFieldSequence(Program& p, std::vector<SequenceField>& fields, const FieldRule& rule);

// The search forms: Enter and Down go on (Enter on the last field ends, Down there stays), Up
// goes back, [Fin] ends, Esc cancels.
FieldStep SearchFormRule(int16_t result, size_t field, size_t count);
// Each field once, in order, however it was left.
FieldStep EachFieldOnceRule(int16_t result, size_t field, size_t count);
