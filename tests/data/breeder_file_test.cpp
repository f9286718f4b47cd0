/*
 * Drives the breeder file, a row of 128-byte records, through searches, saves, loads, rewrites and
 * deletions, and compares the bytes left on disk. Saving, loading and changing the working year go
 * by breeder number, and the first record with that number is the one used. Deletion goes by
 * record position, counted from 1, and keeps the former file as CRIADOR.BAK. A rewrite is given a
 * position too, but the number decides, since positions shift when an earlier breeder goes.
 */
#include "data/breeder_file.h"

#include <fstream>

#include "tests/support/program_fixture.h"
#include "tests/support/records.h"

class BreederFile : public ProgramTest {};

TEST_F(BreederFile, FindUsesTheTrimmedNumberCaseIncluded) {
  WriteFile(kBreederFile, Bytes(MakeBreeder("12", "1999", "Uno")) +
                              Bytes(MakeBreeder("ab", "1999", "Dos")) +
                              Bytes(MakeBreeder("12", "2000", "Tres")));
  EXPECT_EQ(Find("12"), BreederFound);
  EXPECT_EQ(Trimmed(p.CurrentBreeder.name), "Uno");  // the first of two with the same number
  EXPECT_EQ(Find("AB"), BreederNotFound);
  EXPECT_EQ(Trimmed(p.CurrentBreeder.name), "Tres");  // not found: the last record
  // The stored number loses its blanks before the comparison but the one asked for does not, so
  // "12  " differs from "12".
  EXPECT_EQ(Find("12  "), BreederNotFound);
  EXPECT_EQ(Find("12345"), BreederNotFound);
}

TEST_F(BreederFile, EmptyFileFindsNothingAndSaveWritesRecordOne) {
  // A mark to show that a search with no record to read leaves the current breeder alone, whereas
  // a failed search through records leaves the last one there.
  p.CurrentBreeder.name[0] = 'Z';
  EXPECT_EQ(Find("1"), BreederNotFound);
  EXPECT_EQ(p.CurrentBreeder.name[0], 'Z');
  EXPECT_TRUE(Exists(kBreederFile));
  std::string error;
  BreederRecord b = MakeBreeder("1");
  EXPECT_TRUE(SaveBreeder(dir, b, error));
  EXPECT_EQ(ReadFile(kBreederFile), Bytes(b));
}

TEST_F(BreederFile, FieldComparisonOperations) {
  BreederRecord one = MakeBreeder("1", "1999", "Uno"), two = MakeBreeder("2", "1999", "Dos");
  std::string error;
  ASSERT_TRUE(AppendBreeder(dir, one, error));
  ASSERT_TRUE(AppendBreeder(dir, two, error));
  ASSERT_TRUE(AppendBreeder(dir, one, error));  // append never looks
  BreederRecord changed = MakeBreeder("1", "2005", "Otro");
  ASSERT_TRUE(SaveBreeder(dir, changed, error));
  // The year and name differ from the stored ones on purpose: the number alone picks the record,
  // and the load then overwrites the rest.
  BreederRecord query = MakeBreeder("1", "----", "?");
  LoadBreeder(dir, query);
  EXPECT_EQ(Trimmed(query.name), "Otro");
  BreederRecord year = MakeBreeder("2", "2010", "Ignorado");
  ASSERT_TRUE(SaveWorkingYear(dir, year, error));
  std::string file = ReadFile(kBreederFile);
  ASSERT_EQ(file.size(), 3 * 128u);
  // Record 2 starts at byte 128 and its working year lies 124 bytes further on. The name still
  // being Dos shows that Ignorado was not written along with the year.
  EXPECT_EQ(file.substr(128, 4), "Dos ");  // only the year changed
  EXPECT_EQ(file.substr(128 + 124, 4), "2010");
  EXPECT_EQ(file.substr(256, 128), Bytes(one));  // the second "1" untouched
  std::string before = ReadFile(kBreederFile);
  // With no breeder 9 the call succeeds and changes nothing; unlike SaveBreeder it adds no record.
  ASSERT_TRUE(SaveWorkingYear(dir, MakeBreeder("9"), error));
  EXPECT_EQ(ReadFile(kBreederFile), before);
  BreederRecord missing = MakeBreeder("9", "1111", "Nadie");
  LoadBreeder(dir, missing);
  EXPECT_EQ(Trimmed(missing.name), "Nadie");
}

TEST_F(BreederFile, WriteFailureIsReported) {
  // A directory under the file's name makes the write fail whatever rights the user running the
  // test has.
  std::filesystem::create_directory(dir / kBreederFile);
  std::string error;
  EXPECT_FALSE(SaveBreeder(dir, MakeBreeder("1"), error));
  EXPECT_FALSE(error.empty());
}

class BreederDeletion : public ProgramTest {
 protected:
  BreederDeletion() {
    for (const char* n : {"1", "2", "3"}) three += Bytes(MakeBreeder(n));
    WriteFile(kBreederFile, three);
  }
  std::string three;
};

TEST_F(BreederDeletion, LeftoverTemporaryFileIsDiscardedAndAPartialTailDropped) {
  // Five records are longer than the two that remain after the deletion, so old bytes would show
  // at the end if the leftover were written over without being emptied.
  WriteFile("CRIADTMP.DAT", std::string(128 * 5, 'x'));
  WriteFile("CRIADOR.DAT", three + "tail");
  std::string error;
  ASSERT_TRUE(DeleteBreeder(dir, 1, error));
  EXPECT_EQ(ReadFile("CRIADOR.DAT"), three.substr(128));
  // The backup is the former file byte for byte, partial tail included.
  EXPECT_EQ(ReadFile("CRIADOR.BAK"), three + "tail");
}

TEST_F(BreederDeletion, PlantedTemporaryLinkIsNeverWrittenThrough) {
  const std::filesystem::path outside = MakeTempDir() / "victim";
  { std::ofstream(outside) << "keep"; }
  std::filesystem::create_symlink(outside, dir / "CRIADTMP.DAT");
  std::string error;
  EXPECT_TRUE(DeleteBreeder(dir, 2, error)) << error;
  std::ifstream in(outside);
  // The link's target lies outside the data directory and must keep its text, while the deletion
  // itself still goes through.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
  EXPECT_EQ(ReadFile("CRIADOR.DAT").size(), 2 * 128u);
  std::filesystem::remove_all(outside.parent_path());
}

TEST_F(BreederDeletion, AFailureSaysWhyAndLeavesTheBreederFile) {
  std::filesystem::create_directory(dir / "CRIADTMP.DAT");  // cannot even be created
  std::string error;
  EXPECT_FALSE(DeleteBreeder(dir, 2, error));
  EXPECT_NE(cp437::ToUtf8(error).find("CRIADOR.DAT"), std::string::npos) << error;
  EXPECT_EQ(ReadFile(kBreederFile), three);
}

// A record rewritten in place is found again right before the write: another program may have
// deleted a breeder before it meanwhile.
TEST_F(BreederDeletion, ARewriteFindsTheBreederAgainByItsNumber) {
  BreederRecord asRead;
  // Record 3 starts at byte 256, after two records of 128.
  std::memcpy(&asRead, three.data() + 2 * 128, sizeof asRead);
  BreederRecord changed = asRead;
  Store(changed.name, "Nuevo");
  std::string error;
  ASSERT_TRUE(DeleteBreeder(dir, 1, error)) << error;  // breeder 3 is now record 2
  // Position 3 is out of date by now. The number in asRead leads to record 2, and writing at 3
  // would have added a record instead.
  ASSERT_TRUE(RewriteBreeder(dir, 3, asRead, changed, error)) << error;
  const std::string file = ReadFile(kBreederFile);
  ASSERT_EQ(file.size(), 2 * 128u);
  EXPECT_EQ(file.substr(0, 128), three.substr(128, 128));  // breeder 2 untouched
  EXPECT_EQ(file.substr(128), Bytes(changed));
  // Gone altogether: nothing is written, and it says so.
  ASSERT_TRUE(DeleteBreeder(dir, 2, error));
  EXPECT_FALSE(RewriteBreeder(dir, 2, asRead, changed, error));
  EXPECT_NE(cp437::ToUtf8(error).find("ya no está en el archivo"), std::string::npos) << error;
  EXPECT_EQ(ReadFile(kBreederFile), three.substr(128, 128));
}
