/*
 * Drives the breeder screen with scripted keys and checks both what it shows and the bytes it
 * leaves in CRIADOR.DAT. The fixture writes three records before each test; Keys queues the input,
 * Run plays it through ManageBreeders, and the assertions then read the screen and the files. A
 * test may run the screen twice, in which case the second run starts from the file the first one
 * left.
 */
#include "breeders/criador.h"

#include <fstream>

#include "data/breeder_file.h"
#include "tests/support/program_fixture.h"
#include "tests/support/records.h"

class ManageBreedersTest : public ProgramTest {
 protected:
  // Records "1", "2" and "3" are named B1, B2 and B3 and share the password "pw". The same bytes
  // stay in three, to compare with the file afterwards.
  ManageBreedersTest() {
    for (const char* n : {"1", "2", "3"})
      three += Bytes(MakeBreeder(n, "1999", std::string("B") + n, "S", "pw"));
    WriteFile("CRIADOR.DAT", three);
  }
  std::string Position() const { return TextAt(5, 5, 16); }
  // The "Criador" line at each key.
  void Watch() {
    // Called as a key is asked for, so each entry is the position before that key acts: seven keys
    // give seven entries.
    device.onKey = [&](const Screen&) { positions.push_back(Position()); };
  }
  // Counts from 1, as the screen does: Record(2) is bytes 128 to 255.
  std::string Record(int n) const { return ReadFile("CRIADOR.DAT").substr(128 * (n - 1), 128); }
  std::string three;
  std::vector<std::string> positions;
};

TEST_F(ManageBreedersTest, BrowseStaysWithinTheRecordsAndNeverShowsThePassword) {
  Watch();
  // The third Down, on the last record, brings up the offer of a new breeder, and "n" declines it.
  Keys({keys::Up, keys::Down, keys::Down, keys::Down, "n", "P", keys::Esc});
  ASSERT_TRUE(Run(ManageBreeders));
  EXPECT_EQ(positions,
            (std::vector<std::string>{"Criador  1  de 3", "Criador  1  de 3", "Criador  2  de 3",
                                      "Criador  3  de 3", "Criador  3  de 3", "Criador  3  de 3",
                                      "Criador  3  de 3"}));
  EXPECT_EQ(TextAt(15, 13, 10), "**********");
  EXPECT_EQ(TextAt(7, 13, 10), "B3        ");
  EXPECT_EQ(ReadFile("CRIADOR.DAT"), three);
}

TEST_F(ManageBreedersTest, EditSavesOrDeclines) {
  // Enter opens the record, End leaves the form and "s" confirms the saving.
  Keys({keys::Down, keys::Enter, "Nuevo", keys::Enter, keys::End, "s", keys::Esc});
  ASSERT_TRUE(Run(ManageBreeders));
  EXPECT_EQ(Record(2).substr(0, 10), "Nuevo     ");
  EXPECT_EQ(Record(2).substr(34, 10), "pw        ");  // the password stays
  std::string before = ReadFile("CRIADOR.DAT");
  Keys({keys::Enter, "Otro", keys::Enter, keys::End, "n", keys::Esc});
  ASSERT_TRUE(Run(ManageBreeders));
  EXPECT_EQ(ReadFile("CRIADOR.DAT"), before);
}

TEST_F(ManageBreedersTest, BreederNumbersAreStoredUpperCased) {
  // Name and surnames as they are, then the number typed in lower case.
  Keys({keys::Enter, keys::Enter, keys::Enter, "34cd", keys::Enter, keys::End, "s", keys::Esc});
  ASSERT_TRUE(Run(ManageBreeders));
  EXPECT_EQ(Record(1).substr(30, 4), "34CD");
}

TEST_F(ManageBreedersTest, NewBreederPastTheLast) {
  Watch();
  // "s" accepts a new record; the Down after the name leaves the surnames empty.
  Keys({keys::Down, keys::Down, keys::Down, "s", "Cuarto", keys::Enter, keys::Down, "44",
        keys::Enter, "2000", keys::Enter, "s", keys::Esc});
  ASSERT_TRUE(Run(ManageBreeders));
  EXPECT_EQ(Record(4), Bytes(MakeBreeder("44", "2000", "Cuarto", "", "")));
  EXPECT_EQ(positions.back(), "Criador  4  de 4");
  positions.clear();
  // Here the new record is accepted but its saving declined, so the file must stay at four
  // records.
  Keys({keys::Down, keys::Down, keys::Down, keys::Down, "s", keys::End, "n", keys::Esc});
  ASSERT_TRUE(Run(ManageBreeders));
  EXPECT_EQ(ReadFile("CRIADOR.DAT").size(), 4 * 128u);
  EXPECT_EQ(positions.back(), "Criador  4  de 4");  // declined: back on the former last record
}

TEST_F(ManageBreedersTest, DeletingAMiddleRecordKeepsABackup) {
  Watch();
  Keys({keys::Down, keys::Del, "s", keys::Esc});
  ASSERT_TRUE(Run(ManageBreeders));
  // Record 2, bytes 128 to 255, is gone and the third has moved up into its place.
  EXPECT_EQ(ReadFile("CRIADOR.DAT"), three.substr(0, 128) + three.substr(256));
  EXPECT_EQ(ReadFile("CRIADOR.BAK"), three);
  EXPECT_EQ(positions.back(), "Criador  2  de 2");
  EXPECT_EQ(TextAt(7, 13, 2), "B3");
  EXPECT_FALSE(Exists("CRIADTMP.DAT"));
}

TEST_F(ManageBreedersTest, DeletingTheLastAndTheOnlyRecord) {
  Watch();
  Keys({"x", keys::Down, keys::Down, keys::Del, "s", keys::Esc});
  ASSERT_TRUE(Run(ManageBreeders));
  EXPECT_EQ(positions.back(), "Criador  2  de 2");
  WriteFile("CRIADOR.DAT", three.substr(0, 128));
  // The final "x" answers the message that appears once no breeder is left.
  Keys({keys::Del, "s", "x"});
  ASSERT_TRUE(Run(ManageBreeders));
  EXPECT_EQ(ReadFile("CRIADOR.DAT"), "");
  EXPECT_TRUE(ScreenShows("Debe existir al menos un"));
}

TEST_F(ManageBreedersTest, DeclinedDeletionTouchesNothing) {
  // An existing backup shows whether the deletion began: it must not be overwritten before the
  // user confirms.
  WriteFile("CRIADOR.BAK", "older backup");
  Keys({keys::Del, "n", keys::Esc});
  ASSERT_TRUE(Run(ManageBreeders));
  EXPECT_EQ(ReadFile("CRIADOR.DAT"), three);
  EXPECT_EQ(ReadFile("CRIADOR.BAK"), "older backup");
}

TEST_F(ManageBreedersTest, FailedDeletionIsToldAndLeavesTheBreederFile) {
  // A directory under the temporary file's name makes opening it fail for any user, which file
  // permissions would not do for root.
  std::filesystem::create_directory(dir / "CRIADTMP.DAT");  // cannot even be created
  Keys({keys::Del, "s", "x"});
  ASSERT_TRUE(Run(ManageBreeders));
  EXPECT_EQ(ReadFile("CRIADOR.DAT"), three);
  EXPECT_TRUE(ScreenShows("No se ha podido eliminar"));
}

TEST_F(ManageBreedersTest, EmptyFileShowsTheMessage) {
  WriteFile("CRIADOR.DAT", "");
  Keys({"x"});
  ASSERT_TRUE(Run(ManageBreeders));
  // The single key was consumed, so the message did wait for it.
  EXPECT_EQ(device.Pending(), 0u);
  EXPECT_TRUE(ScreenShows(" Mensaje: "));
  EXPECT_TRUE(ScreenShows("Debe existir al menos un"));
}
