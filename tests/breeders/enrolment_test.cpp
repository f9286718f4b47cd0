/*
 * Runs breeder enrolment, the breeder form and the password change on scripted keys, then compares
 * the screen text and the bytes of CRIADOR.DAT with what is expected. A test queues its keys
 * first, and the function under test uses them up inside Run, so the script has to follow the
 * order of the questions exactly. What shows only briefly is caught by an onKey callback that
 * looks at the screen while the run is going on.
 */
#include "breeders/enrolment.h"

#include "data/breeder_file.h"
#include "pairs/breeder_login.h"
#include "tests/support/program_fixture.h"
#include "tests/support/records.h"

class Enrolment : public ProgramTest {
 protected:
  // Reads the file afresh on each call, so a test sees what the run wrote and not what the program
  // holds in memory.
  std::vector<BreederRecord> Stored() {
    std::vector<BreederRecord> all;
    std::string error;
    ReadAllBreeders(dir, all, error);
    return all;
  }
};

TEST_F(Enrolment, UnknownNumberEnrolsWithoutPasswordAndTheNextLoginGoesStraightIn) {
  Store(p.CurrentBreeder.breederNumber, "12");
  // yes; name, surnames, then the year (the number is the login's); no password; correct; then
  // the pair menu or not
  for (const char* menu : {"n", "s"}) {
    Keys({"s", "Ana", keys::Enter, "Ruiz Gil", keys::Enter, "1998", keys::Enter, "n", "s", menu});
    // Neither answer gives -1, so a value left unset cannot pass for one.
    int open = -1;
    ASSERT_TRUE(Run([&](Program& q) { open = EnrolBreeder(q); }));
    EXPECT_EQ(open, menu[0] == 's' ? 1 : 0);
    EXPECT_EQ(TextAt(21, 20, 46), "Deseas ir al menu de gestión de parejas (s/n)?");
  }
  auto all = Stored();
  // Both passes of the loop enrol number 12, and each appends its own record.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(Bytes(all[0]), Bytes(MakeBreeder("12", "1998", "Ana", "Ruiz Gil", "")));
  // Only the number is queued: if the login asked for a password here, the script would have no
  // key for it.
  Keys({"12", keys::Enter});
  LoginOutcome login = LoginLeft;
  ASSERT_TRUE(Run([&](Program& q) { login = BreederLogin(q); }));
  EXPECT_EQ(login, LoginAccepted);
}

TEST_F(Enrolment, FormLabelsAndMaskedPassword) {
  Store(p.CurrentBreeder.breederNumber, "7");
  Keys({"s"});
  bool checked = false;
  device.onKey = [&](const Screen&) {
    // The count of waiting keys tells which screen is up: with two left the first question is
    // unanswered, with one left the form is open and waits for End.
    if (device.Pending() == 2) {
      EXPECT_EQ(TextAt(10, 4, 49), " No hay actualización para el nombre del criador.");
    }
    if (device.Pending() != 1) return;
    EXPECT_EQ(TextAt(3, 3, 57), "Introduzca su nombre, apellidos y nº de criador nacional.");
    EXPECT_EQ(TextAt(11, 5, 18), "Número de criador:");
    EXPECT_EQ(TextAt(11, 30, 12), "Año de cría:");
    EXPECT_EQ(TextAt(11, 24, 4), "7   ");
    EXPECT_EQ(TextAt(15, 13, 10), "**********");
    checked = true;
  };
  Keys({keys::End});
  // The script stops at End, with the password question still to come, so Run is expected to
  // return false.
  EXPECT_FALSE(Run([](Program& q) { EnrolBreeder(q); }));
  EXPECT_TRUE(checked);
}

TEST_F(Enrolment, PasswordTwiceWithAMismatchFirst) {
  Store(p.CurrentBreeder.breederNumber, "7");
  Keys({"s", keys::End, "s", "abc", keys::Enter, "abd", keys::Enter, "x"});
  bool errorShown = false;
  device.onKey = [&](const Screen&) {
    // Gathered with |= because the message is gone again by the time the run ends.
    errorShown |= ScreenShows("*** Error, las dos claves no son identicas.");
  };
  Keys({"diezletras", "diezletras", "s", "n"});  // ten keys end each entry
  ASSERT_TRUE(Run([](Program& q) { EnrolBreeder(q); }));
  EXPECT_TRUE(errorShown);
  ASSERT_EQ(Stored().size(), 1u);
  EXPECT_EQ(Whole(Stored()[0].password), "diezletras");
}

TEST_F(Enrolment, DecliningTheDataAsksAgainWithTheNumberAsTyped) {
  Store(p.CurrentBreeder.breederNumber, "7");
  // Two Downs reach the number, 99 replaces the 7 and End closes the form; then no password, and
  // no to the data being correct.
  Keys({"s", keys::Down, keys::Down, "99", keys::Enter, keys::End, "n", "n"});
  bool asked = false;
  device.onKey = [&](const Screen&) {
    asked |= TextAt(11, 4, 56) == " Deseas actualizar los datos para el criador 99   (s/n)?";
  };
  Keys({"n"});
  ASSERT_TRUE(Run([](Program& q) { EnrolBreeder(q); }));
  EXPECT_TRUE(asked);
  EXPECT_TRUE(Stored().empty());
}

TEST_F(Enrolment, DuplicateNumberIsAppendedAndLookupsKeepTheFirst) {
  WriteFile("CRIADOR.DAT", Bytes(MakeBreeder("5", "1990", "Primero")));
  Store(p.CurrentBreeder.breederNumber, "6");
  // The number is reached from the year with Up.
  Keys({"s", "Segundo", keys::Enter, keys::Enter, keys::Up, "5", keys::Enter, keys::End, "n", "s",
        "n"});
  ASSERT_TRUE(Run([](Program& q) { EnrolBreeder(q); }));
  ASSERT_EQ(Stored().size(), 2u);
  // The lookup must stop at the older record, though the new one has the same number.
  EXPECT_EQ(Find("5"), BreederFound);
  EXPECT_EQ(Trimmed(p.CurrentBreeder.name), "Primero");
}

TEST_F(Enrolment, EditBreederFieldsMoves) {
  BreederRecord r = MakeBreeder("1", "1999", "A", "B");
  Keys({keys::Up, keys::Esc, keys::Down, keys::Down, keys::Down, keys::Down, "2001", keys::Enter});
  EditBreederFields(p, r, false);  // Down on the last field stays there
  EXPECT_EQ(Whole(r.workingYear), "2001");
  // Four Downs must be enough to leave, and the empty queue below shows that all were read.
  Keys({keys::Down, keys::Down, keys::Down, keys::Down});
  EditBreederFields(p, r, true);  // ends on Down from the last field
  EXPECT_EQ(device.Pending(), 0u);
}

class AccessPassword : public Enrolment {};

TEST_F(AccessPassword, ChangesThePasswordAfterCheckingTheOldOne) {
  WriteFile("CRIADOR.DAT", Bytes(MakeBreeder("AB", "1999", "Ana", "Ruiz", "vieja")));
  // Typed in lower case, the number must still find the record stored as AB.
  Keys({"ab", keys::Enter, "vieja", keys::Enter, "nueva", keys::Enter, "otra",
        keys::Enter});  // a mismatch
  Keys({"nueva", keys::Enter, "nueva", keys::Enter, "x"});
  ASSERT_TRUE(Run(ChangeAccessPassword));
  // The password is stored padded with blanks to ten characters.
  EXPECT_EQ(Whole(Stored()[0].password), "nueva     ");
  EXPECT_TRUE(ScreenShows("La clave ha sido modificada"));
  EXPECT_FALSE(ScreenShows("nueva"));
}

TEST_F(AccessPassword, WrongOldKeyEndsSilently) {
  std::string before = Bytes(MakeBreeder("AB", "1999", "Ana", "Ruiz", "vieja"));
  WriteFile("CRIADOR.DAT", before);
  // No key is queued after the wrong password, so a message waiting for one would fail the run.
  Keys({"AB", keys::Enter, "mala", keys::Enter});
  ASSERT_TRUE(Run(ChangeAccessPassword));
  EXPECT_EQ(ReadFile("CRIADOR.DAT"), before);
}

TEST_F(AccessPassword, NoOldPasswordAndTheRefusedNewKeys) {
  WriteFile("CRIADOR.DAT", Bytes(MakeBreeder("AB", "1999", "Ana", "Ruiz", "")));
  std::string before = ReadFile("CRIADOR.DAT");
  // Both an empty key and one that starts with a blank are refused, and the file stays as it was.
  for (std::string first : {std::string(), std::string(" x")}) {
    Keys({"AB", keys::Enter});
    Type(first);
    Keys({keys::Enter, "x"});
    ASSERT_TRUE(Run(ChangeAccessPassword));
    EXPECT_TRUE(ScreenShows("Debes introducir al menos un"));
    EXPECT_EQ(ReadFile("CRIADOR.DAT"), before);
  }
}

TEST_F(AccessPassword, UnknownNumberWritesNothingAndSaysSo) {
  Keys({"99", keys::Enter, "x"});
  ASSERT_TRUE(Run(ChangeAccessPassword));
  EXPECT_TRUE(ScreenShows("No hay ningún criador"));
  EXPECT_EQ(ReadFile("CRIADOR.DAT"), "");
}

TEST_F(AccessPassword, FinOnTheNumberLeavesAtOnce) {
  Keys({keys::End});
  ASSERT_TRUE(Run(ChangeAccessPassword));
  EXPECT_EQ(TextAt(10, 3, 27), "Número de criador nacional:");
  EXPECT_EQ(device.Pending(), 0u);
}
