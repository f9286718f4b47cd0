/*
 * Walks a form of three fields with the search-form rule, which turns the way each field was left
 * into the next field, the end or a cancel. The texts stay in the shared list of fields, so a
 * later run starts from what an earlier one left.
 */
#include "shell/field_sequence.h"

#include "data/text_field.h"
#include "shell/field_editor.h"
#include "tests/support/program_fixture.h"

class FieldSequence : public ProgramTest {
 protected:
  // Row, column, visible width, maximum length and text, in the order the field editor takes them.
  std::vector<SequenceField> fields = {{7, 17, 4, 4, ""}, {7, 31, 7, 7, ""}, {7, 44, 4, 4, ""}};
};

// The search forms: Down on the last field stays there, so what is typed next goes into it.
TEST_F(FieldSequence, SearchFormDownOnTheLastFieldStaysOnIt) {
  // Enter and the first Down reach the third field, the next two Downs stay there, and Enter on
  // the last field ends the form.
  Keys({"12", keys::Enter, keys::Down, keys::Down, keys::Down, "99", keys::Enter});
  bool done = false;
  ASSERT_TRUE(Run([&](Program& q) { done = RunFieldSequence(q, fields, SearchFormRule); }));
  EXPECT_TRUE(done);
  EXPECT_EQ(TrimRight(fields[0].text), "12");
  EXPECT_EQ(TrimRight(fields[1].text), "");
  EXPECT_EQ(TrimRight(fields[2].text), "99");
  EXPECT_EQ(device.Pending(), 0u);
}

TEST_F(FieldSequence, SearchFormUpGoesBackFinEndsAndEscCancels) {
  // Two Ups lead from the third field back to the first, where 3 replaces the 1. Enter then moves
  // to the second field, and End finishes there with its 2 untouched.
  Keys({"1", keys::Enter, "2", keys::Enter, keys::Up, keys::Up, "3", keys::Enter, keys::End});
  bool done = false;
  ASSERT_TRUE(Run([&](Program& q) { done = RunFieldSequence(q, fields, SearchFormRule); }));
  EXPECT_TRUE(done);
  EXPECT_EQ(TrimRight(fields[0].text), "3");
  EXPECT_EQ(TrimRight(fields[1].text), "2");
  Keys({keys::Esc});
  ASSERT_TRUE(Run([&](Program& q) { done = RunFieldSequence(q, fields, SearchFormRule); }));
  EXPECT_FALSE(done);
}
