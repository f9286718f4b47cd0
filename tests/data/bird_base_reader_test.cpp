#include "data/bird_base_reader.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>

#include "data/bird_base.h"
#include "data/mapped_file_guard.h"
#include "tests/support/program_fixture.h"
#include "tests/support/records.h"

// The look-ups of the reader give exactly what a scan from record 1 gives.
TEST(BirdBaseReaderTest, SameAsTheLinearScanOnSortedAndShuffledBases) {
  std::mt19937 rng(1998);
  std::vector<BirdRecord> records;
  for (int i = 0; i < 3000; ++i) {
    const std::string key = std::to_string(rng() % 900) + (i % 7 ? "" : " ");
    records.push_back(MakeBirdRecord(key, "v" + std::to_string(i), std::to_string(rng() % 900),
                                     std::to_string(rng() % 900)));
  }
  for (bool shuffled : {false, true}) {
    SCOPED_TRACE(shuffled ? "shuffled" : "sorted");
    if (shuffled)
      std::shuffle(records.begin(), records.end(), rng);
    else
      std::stable_sort(records.begin(), records.end(),
                       [](const BirdRecord& a, const BirdRecord& b) {
                         return std::memcmp(a.birdKey, b.birdKey, 15) < 0;
                       });
    const std::filesystem::path dir = MakeTempDir();
    {
      std::string bytes;
      for (const BirdRecord& r : records) bytes += Bytes(r);
      std::ofstream(dir / kBirdBaseFile, std::ios::binary) << bytes << "tail";
    }
    BirdBaseReader base(dir);
    EXPECT_EQ(base.Sorted(), !shuffled);
    EXPECT_EQ(base.Count(), records.size());
    for (int k = 0; k < 1000; ++k) {
      const std::string key = std::to_string(k);
      const BirdRecord* first = nullptr;
      std::vector<const BirdRecord*> children;
      for (const BirdRecord& r : records) {
        if (!first && Trimmed(r.birdKey) == key) first = &r;
        if (Trimmed(r.fatherKey) == key || Trimmed(r.motherKey) == key) children.push_back(&r);
      }
      const auto found = base.Find(key);
      ASSERT_EQ(found.has_value(), first != nullptr) << key;
      if (first) {
        EXPECT_EQ(Bytes(*found), Bytes(*first)) << key;
      }
      const auto got = base.ChildrenOf(key + "  ");
      ASSERT_EQ(got.size(), children.size()) << key;
      for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(Bytes(*got[i]), Bytes(*children[i]));
    }
    std::filesystem::remove_all(dir);
  }
}

// A base large enough to be read in parts: the children still come in file order, with keys
// shorter and longer than eight bytes and parents padded with zero bytes.
TEST(BirdBaseReaderTest, ChildrenOfALargeBaseInFileOrder) {
  std::mt19937 rng(2026);
  const std::vector<std::string> parents = {"7", "AB12", "AB1234567", "AB12345678901", "AB1234568"};
  std::vector<BirdRecord> records;
  for (int i = 0; i < 70000; ++i) {
    BirdRecord r = MakeBirdRecord(std::to_string(i), "",
                                  parents[rng() % parents.size()] + (rng() % 3 ? "" : "0"),
                                  parents[rng() % parents.size()]);
    if (rng() % 4 == 0) std::replace(r.fatherKey, r.fatherKey + 15, ' ', '\0');
    records.push_back(r);
  }
  const std::filesystem::path dir = MakeTempDir();
  std::string bytes;
  for (const BirdRecord& r : records) bytes += Bytes(r);
  std::ofstream(dir / kBirdBaseFile, std::ios::binary) << bytes;
  BirdBaseReader base(dir);
  for (const std::string& key : parents) {
    std::vector<const BirdRecord*> expected;
    for (const BirdRecord& r : records)
      if (KeyFieldEquals(r.fatherKey, key) || KeyFieldEquals(r.motherKey, key))
        expected.push_back(&r);
    const auto got = base.ChildrenOf(key);
    ASSERT_EQ(got.size(), expected.size()) << key;
    for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(Bytes(*got[i]), Bytes(*expected[i])) << key;
  }
  std::filesystem::remove_all(dir);
}

TEST(BirdBaseReaderTest, AbsentUnreadableAndOddBases) {
  const std::filesystem::path dir = MakeTempDir();
  {
    BirdBaseReader absent(dir);
    EXPECT_EQ(absent.Count(), 0u);
    EXPECT_FALSE(absent.Failed());
    EXPECT_FALSE(absent.Find("x"));
  }
  EXPECT_TRUE(std::filesystem::exists(dir / kBirdBaseFile));  // opening made it, empty
  std::filesystem::remove(dir / kBirdBaseFile);
  std::filesystem::create_directory(dir / kBirdBaseFile);
  BirdBaseReader unreadable(dir);
  EXPECT_TRUE(unreadable.Failed());
  EXPECT_FALSE(unreadable.Find("x"));
  std::filesystem::remove(dir / kBirdBaseFile);
  // A key padded with zero bytes matches like one padded with blanks; a blank key never does.
  BirdRecord zeros = MakeBirdRecord("", "", "", "");
  std::memset(zeros.birdKey, 0, 15);
  std::memcpy(zeros.birdKey, "K1", 2);
  const BirdRecord blank = MakeBirdRecord("", "blank", "", "");
  std::ofstream(dir / kBirdBaseFile, std::ios::binary) << Bytes(blank) << Bytes(zeros);
  BirdBaseReader odd(dir);
  EXPECT_TRUE(odd.Find("K1"));
  EXPECT_FALSE(odd.Find(""));
  EXPECT_FALSE(odd.Find("   "));
  std::filesystem::remove_all(dir);
}

// The shelf hands back the reader it kept while the file is the same file, and a new one once
// it was replaced, rewritten or removed.
TEST(BirdBaseShelfTest, KeepsTheReaderWhileTheFileIsTheSame) {
  const std::filesystem::path dir = MakeTempDir();
  const auto write = [&](const char* variety) {
    std::ofstream(dir / kBirdBaseFile, std::ios::binary)
        << Bytes(MakeBirdRecord("K1", variety, "", ""));
  };
  write("Verde");
  BirdBaseShelf shelf;
  const auto first = shelf.Open(dir);
  EXPECT_EQ(shelf.Open(dir), first);
  EXPECT_EQ(Trimmed(first->Find("K1")->variety), "Verde");
  // Rewritten in place with the same size: the modification time tells.
  std::filesystem::last_write_time(
      dir / kBirdBaseFile,
      std::filesystem::last_write_time(dir / kBirdBaseFile) - std::chrono::seconds(5));
  const auto touched = shelf.Open(dir);
  EXPECT_NE(touched, first);
  EXPECT_EQ(shelf.Open(dir), touched);
  // Replaced by another file, as a regeneration does.
  const std::filesystem::path other = dir / "new";
  std::ofstream(other, std::ios::binary)
      << Bytes(MakeBirdRecord("K1", "Agata", "", "")) << Bytes(MakeBirdRecord("K2", "", "", ""));
  std::filesystem::rename(other, dir / kBirdBaseFile);
  const auto replaced = shelf.Open(dir);
  EXPECT_NE(replaced, touched);
  EXPECT_EQ(Trimmed(replaced->Find("K1")->variety), "Agata");
  EXPECT_EQ(Trimmed(first->Find("K1")->variety), "Verde");  // a reader held keeps its file
  // Removed: opening makes it again, empty.
  std::filesystem::remove(dir / kBirdBaseFile);
  EXPECT_EQ(shelf.Open(dir)->Count(), 0u);
  EXPECT_EQ(shelf.Open(dir, nullptr, false)->Count(), 0u);
  std::filesystem::remove_all(dir);
}

// A base cut in place while it is read: no crash; what is read past the cut is zeros and the
// reader says the file changed. Another reader of the same file is not marked.
TEST(BirdBaseReaderTest, ABaseCutUnderTheReaderIsToldNotACrash) {
  const std::filesystem::path dir = MakeTempDir();
  std::string bytes;
  for (int i = 0; i < 2000; ++i)
    bytes += Bytes(MakeBirdRecord(std::to_string(100000 + i), "Verde", "", ""));
  std::ofstream(dir / kBirdBaseFile, std::ios::binary) << bytes;
  const BirdBaseReader reader(dir, nullptr, false);
  ASSERT_EQ(reader.Count(), 2000u);
  EXPECT_FALSE(reader.Changed());
  EXPECT_TRUE(reader.Find("101999").has_value());
  const unsigned long faults = mapped_file_guard::Faults();
  std::filesystem::resize_file(dir / kBirdBaseFile, 0);
  EXPECT_EQ(reader.At(1999).birdKey[0], '\0');
  EXPECT_GT(mapped_file_guard::Faults(), faults);  // what the tools check to tell it
  EXPECT_FALSE(reader.Find("101999").has_value());
  EXPECT_TRUE(reader.Changed());
  std::ofstream(dir / kBirdBaseFile, std::ios::binary) << bytes;
  const BirdBaseReader again(dir, nullptr, false);
  EXPECT_TRUE(again.Find("101999").has_value());
  EXPECT_FALSE(again.Changed());
  std::filesystem::remove_all(dir);
}

// The note that a base is in order holds for the very file it was written for: a base put in its
// place afterwards, or a note copied from elsewhere, is checked again.
TEST(BirdBaseReaderTest, TheNoteOfAnOrderedBaseHoldsForItsOwnFileOnly) {
  const std::filesystem::path dir = MakeTempDir();
  const auto write = [&](const std::vector<std::string>& keys) {
    std::string bytes;
    for (const std::string& k : keys) bytes += Bytes(MakeBirdRecord(k, "v" + k, "", ""));
    std::ofstream(dir / kBirdBaseFile, std::ios::binary | std::ios::trunc) << bytes;
  };
  write({"A1", "B2", "C3"});
  NoteSortedBase(dir);
  ASSERT_TRUE(std::filesystem::exists(dir / kSortedBaseFile));
  EXPECT_TRUE(BirdBaseReader(dir).Sorted());
  // Another base, out of order, in the same place: the note is not its own.
  std::filesystem::remove(dir / kBirdBaseFile);
  write({"C3", "A1", "B2", "A1"});
  {
    const BirdBaseReader base(dir);
    EXPECT_FALSE(base.Sorted());
    ASSERT_TRUE(base.Find("A1"));
    EXPECT_EQ(base.IndexOf("A1"), 1);
    EXPECT_EQ(base.IndexOf("C3"), 0);
  }
  // A note of another size or kind is no note.
  std::ofstream(dir / kSortedBaseFile, std::ios::binary | std::ios::trunc) << "ZORVELO1";
  EXPECT_FALSE(BirdBaseReader(dir).Sorted());
  std::filesystem::remove_all(dir);
}
