/*
 * Tests the file layer under the record files: opening by name inside the data directory, counting
 * and writing fixed-size records, replacing a whole file, and listing a breeder's seasons. Records
 * are numbered from 1, and only whole ones count. Names that could lead out of the directory are
 * refused before anything is touched, and a file whose name differs only in letter case can stand
 * in for the expected one.
 */
#include "data/record_file.h"

#include <sys/stat.h>

#include "data/breeder_file.h"
#include "data/season_file.h"
#include "tests/support/program_fixture.h"
#include "tests/support/records.h"

class RecordFiles : public ProgramTest {};

TEST_F(RecordFiles, MissingFileIsCreatedEmptyForTheOwnerOnly) {
  RecordFile f(dir, "CRIADOR.DAT", 128);
  ASSERT_TRUE(f.IsOpen());
  EXPECT_EQ(f.Count(), 0);
  struct stat st {};
  ASSERT_EQ(stat((dir / "CRIADOR.DAT").c_str(), &st), 0);
  // Owner read and write only: the breeder records hold a password-like field and personal names,
  // so the mode must not be widened.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(RecordFiles, PartialLastRecordIsNotCountedAndAnAppendReplacesIt) {
  BreederRecord a = MakeBreeder("1"), b = MakeBreeder("2");
  // One record of 128 bytes and seven stray ones. Record 2 starts at byte 128, so writing it
  // covers the stray bytes.
  WriteFile("CRIADOR.DAT", Bytes(a) + "partial");
  RecordFile f(dir, "CRIADOR.DAT", 128);
  EXPECT_EQ(f.Count(), 1);
  BreederRecord read;
  EXPECT_TRUE(f.Read(1, &read));
  EXPECT_FALSE(f.Read(2, &read));
  EXPECT_TRUE(f.Write(2, &b));
  EXPECT_EQ(ReadFile("CRIADOR.DAT"), Bytes(a) + Bytes(b));
}

TEST_F(RecordFiles, UnsafeNamesNameNoFile) {
  // The length 3 is needed for the name with a zero byte inside; without it the string would end
  // at x.
  for (std::string name : std::vector<std::string>{"../x.DAT", "a/b.DAT", "..", ".", "",
                                                   std::string("x\0y", 3), "a\\b"}) {
    EXPECT_FALSE(DataFilePath(dir, name).has_value()) << name;
    RecordFile f(dir, name, 2);
    EXPECT_FALSE(f.IsOpen());
    EXPECT_TRUE(f.Refused());
    EXPECT_EQ(f.Count(), 0);
    int16_t v = 1;
    EXPECT_FALSE(f.Write(1, &v));
  }
  // Where ../x.DAT would have landed had the name been followed.
  EXPECT_FALSE(std::filesystem::exists(dir.parent_path() / "x.DAT"));
}

TEST_F(RecordFiles, LowerCaseCopyIsUsedWhenItIsTheOnlyMatch) {
  BreederRecord a = MakeBreeder("7");
  WriteFile("criador.dat", Bytes(a));
  std::vector<BreederRecord> all;
  std::string error;
  ASSERT_TRUE(ReadAllBreeders(dir, all, error));
  ASSERT_EQ(all.size(), 1u);
  // Using the lower-case file must not leave an empty CRIADOR.DAT beside it, which would be the
  // exact match from then on.
  EXPECT_FALSE(Exists("CRIADOR.DAT"));
  WriteFile("Criador.Dat", Bytes(a) + Bytes(a));  // two candidates: the exact name wins
  EXPECT_EQ(*DataFilePath(dir, "CRIADOR.DAT"), dir / "CRIADOR.DAT");
}

TEST_F(RecordFiles, ReplaceLeavesTheOldFileWhenTheNewOneCannotBeWritten) {
  WriteFile("GTIPOS.DAT", "old");
  std::string error;
  EXPECT_TRUE(ReplaceDataFile(dir, "GTIPOS.DAT", "new!", 4, error));
  EXPECT_EQ(ReadFile("GTIPOS.DAT"), "new!");
  std::filesystem::create_directory(dir / "BASE.DAT");  // a rename onto a directory fails
  EXPECT_FALSE(ReplaceDataFile(dir, "BASE.DAT", "x", 1, error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(std::filesystem::is_directory(dir / "BASE.DAT"));
  // A failed replacement must take its temporary file away too.
  int leftovers = 0;
  for (auto& e : std::filesystem::directory_iterator(dir))
    leftovers += e.path().extension() == ".tmp";
  EXPECT_EQ(leftovers, 0);
}

// A range of more years than the names tell apart lists a season file once; an empty file is
// deleted, or left when asked.
TEST_F(RecordFiles, ASeasonFileIsListedOnceAndAnEmptyOneDeletedOnlyWhenAsked) {
  WriteSeason("12998.DAT", {MakePair("12-1", "1997", "12-2", "1997", "Verde", "Verde")});
  WriteFile("12999.DAT", "");
  const char number[4] = {'1', '2', ' ', ' '};
  // The name keeps only three digits of the year, so 1998, 2998 and 3998 all lead to 12998.DAT; it
  // is listed once, under 1998. The final false leaves the empty file in place.
  std::vector<Season> seasons =
      SeasonsOfRange(DataDirectoryListing(dir), number, 1998, 3999, false);
  ASSERT_EQ(seasons.size(), 1u);
  EXPECT_EQ(seasons[0].year, 1998);
  EXPECT_TRUE(Exists("12999.DAT"));
  // Without the last argument the empty 12999.DAT is deleted during the listing.
  seasons = SeasonsOfRange(DataDirectoryListing(dir), number, 1998, 1999);
  EXPECT_EQ(seasons.size(), 1u);
  EXPECT_FALSE(Exists("12999.DAT"));
}
