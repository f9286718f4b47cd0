/*
 * Exercises the one-line field editor key by key: typing, moving, inserting, scrolling and the
 * ways of leaving. The fixture's Edit passes the old value to EditField and returns the code that
 * says how the user left, while the old and new texts stay in the fixture for checking. Where a
 * test needs the screen in the middle of an edit, it lets the keys run out, and Run then returns
 * false.
 */
#include "shell/field_editor.h"

#include "tests/support/program_fixture.h"

class FieldEditor : public ProgramTest {
 protected:
  // The width is the number of cells shown and maxLength the size of the text, which may be
  // larger. The field stands at row 5, column 10.
  int16_t Edit(std::string old, int width = 4, int maxLength = 4) {
    oldValue = std::move(old);
    // Starts at a value none of the tests expects, so a result that was not set shows up.
    int16_t result = 99;
    EditField(p, oldValue, newValue, 5, 10, width, maxLength, result);
    return result;
  }
  std::string oldValue, newValue;
};

TEST_F(FieldEditor, FirstTypedCharacterReplacesTheWholeValue) {
  Keys({"2", keys::Enter});
  EXPECT_EQ(Edit("1998"), EditAccept);
  // The result is padded with blanks to the field's length, and the old value is left alone.
  EXPECT_EQ(newValue, "2   ");
  EXPECT_EQ(oldValue, "1998");
  EXPECT_EQ(TextAt(5, 10, 4), "2   ");
}

TEST_F(FieldEditor, CursorStandsOnTheSecondCellAfterTheFirstCharacter) {
  Keys({"2"});
  EXPECT_FALSE(Run([&](Program&) { Edit("1998"); }));
  EXPECT_EQ(console.CursorColumn(), 11);
  EXPECT_EQ(console.CursorRow(), 5);
}

TEST_F(FieldEditor, InsertOverwriteAndArrowsEditInPlace) {
  // Every case starts from 1998. In insert mode, Right and 0 make 10998, cut to 1099; after Ins
  // the 0 overwrites the first 9, giving 1098. Further Rights stop at the last cell, where 5 and
  // then 6 replace the 8. In the last case F1, Home, PgDn and the control character do nothing, so
  // the 3 goes in at the second cell.
  struct Case {
    std::vector<std::string> keys;
    std::string expected;
  } cases[] = {
      {{keys::Right, "0", keys::Enter}, "1099"},
      {{keys::Ins, keys::Right, "0", keys::Enter}, "1098"},
      {{keys::Right, keys::Left, "x", keys::Enter}, "x199"},
      {{keys::Backspace, keys::Enter}, "998 "},  // first position: closes up
      {{keys::Del, "7", keys::Enter}, "7   "},   // untouched still after Del
      {{keys::Right, keys::Right, keys::Right, keys::Right, "5", "6", keys::Enter}, "1996"},
      {{keys::Ins, keys::Right, keys::Right, keys::Right, "5", "6", keys::Enter}, "1996"},
      {{keys::Right, keys::F(1), keys::Home, keys::PgDn, "\x01", "3", keys::Enter}, "1399"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "case " << (&c - cases));
    for (const auto& k : c.keys) device.Push(k);
    EXPECT_EQ(Edit("1998"), EditAccept);
    EXPECT_EQ(newValue, c.expected);
  }
}

TEST_F(FieldEditor, UpAndDownLeaveOnlyWhileUntouched) {
  Keys({keys::Down});
  EXPECT_EQ(Edit("12"), EditNext);
  EXPECT_EQ(newValue, "12  ");
  EXPECT_TRUE(HasRole(5, 10, RoleAttention));
  Keys({keys::Up});
  EXPECT_EQ(Edit("12"), EditPrevious);
  // Left counts as touching the field, so Down and Up no longer leave it and End is the key that
  // does.
  Keys({keys::Left, keys::Down, keys::Up, keys::End});
  EXPECT_EQ(Edit("12"), EditFinish);
  EXPECT_EQ(TextAt(24, 3, 33), " [ESC], Cancela. [ENTER] Acepta. ");
}

TEST_F(FieldEditor, EscShowsTheOldValueAgain) {
  Keys({"9", "9", keys::Esc});
  EXPECT_EQ(Edit("1998"), EditCancel);
  EXPECT_EQ(oldValue, "1998");
  EXPECT_EQ(TextAt(5, 10, 4), "1998");
  Keys({keys::Esc});
  EXPECT_EQ(Edit("", 10, 10), EditCancel);
  // An empty old value comes back filled with blanks to the field's length.
  EXPECT_EQ(oldValue, std::string(10, ' '));
}

TEST_F(FieldEditor, LongFieldScrollsAndTheCursorWaitsJustRightOfIt) {
  std::string typed = "abcdefghijklmnopqrstuvwxyz";
  Type(typed.substr(0, 25));
  EXPECT_FALSE(Run([&](Program&) { Edit("", 25, 40); }));
  EXPECT_EQ(TextAt(5, 10, 25), typed.substr(0, 25));
  // The field covers columns 10 to 34, so after 25 letters the cursor stands at 35. The 26th
  // letter scrolls the text by one, showing b to z, and the cursor stays where it was.
  EXPECT_EQ(console.CursorColumn(), 35);
  Type(typed);
  EXPECT_FALSE(Run([&](Program&) { Edit("", 25, 40); }));
  EXPECT_EQ(TextAt(5, 10, 25), typed.substr(1, 25));
  EXPECT_EQ(console.CursorColumn(), 35);
}

TEST_F(FieldEditor, BufferNeverGrowsPastItsLength) {
  Type("123456");
  Keys({keys::Enter});
  EXPECT_EQ(Edit("", 4, 4), EditAccept);
  EXPECT_EQ(newValue, "1236");  // insert mode at the last position keeps replacing it
}

TEST_F(FieldEditor, EveryFieldStartsInInsertMode) {
  Keys({keys::Ins, keys::Enter});
  Edit("ab");
  EXPECT_EQ(TextAt(1, 75, 5), "[SBR]");
  // The first edit ended in overwrite mode; the second must show insert mode again without Ins
  // being pressed.
  Keys({keys::Enter});
  Edit("ab");
  EXPECT_EQ(TextAt(1, 75, 5), "[INS]");
  EXPECT_TRUE(HasRole(1, 75, RoleAttention));
  EXPECT_EQ(console.CursorRow(), 6);  // shown below the field on return
  EXPECT_EQ(console.CursorColumn(), 1);
}
