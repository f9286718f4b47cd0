/*
 * Runs a form by editing one field at a time and letting a rule turn each result into the next
 * step. The loop stores the kept text before it asks the rule, so the rule decides only where to
 * go, and cancelling does not undo fields already stored.
 */
#include "shell/field_sequence.h"

#include "shell/field_editor.h"

bool RunFieldSequence(Program& p, std::vector<SequenceField>& fields, const FieldRule& rule) {
  // The form needs at least one field, as the first is used before any count is checked.
  size_t field = 0;
  while (true) {
    SequenceField& f = fields[field];
    std::string typed;
    int16_t result = 0;
    EditField(p, f.text, typed, f.row, f.column, f.width, f.maxLength, result);
    // [Fin] ends a form with the field as typed, as Enter takes it.
    if (KeepsTypedText(result)) f.text = typed;
    switch (rule(result, field, fields.size())) {
      case FieldStep::Next:
        if (++field == fields.size()) return true;
        break;
      case FieldStep::SkipNext:
        // With 5 fields, SkipNext on index 3 gives 5 and ends the form.
        field += 2;
        if (field >= fields.size()) return true;
        break;
      case FieldStep::Previous:
        if (field > 0) --field;
        break;
      case FieldStep::Stay:
        break;
      case FieldStep::First:
        field = 0;
        break;
      case FieldStep::End:
        return true;
      case FieldStep::Cancel:
        return false;
    }
  }
}

FieldStep SearchFormRule(int16_t result, size_t field, size_t count) {
  const bool last = field + 1 == count;
  switch (result) {
    case EditAccept:
      return last ? FieldStep::End : FieldStep::Next;
    case EditNext:
      return last ? FieldStep::Stay : FieldStep::Next;
    case EditPrevious:
      return FieldStep::Previous;
    case EditFinish:
      return FieldStep::End;
    // EditCancel arrives here, as would any result not listed above.
    default:
      return FieldStep::Cancel;
  }
}

FieldStep EachFieldOnceRule(int16_t, size_t, size_t) {
  return FieldStep::Next;
}
