#include "io/file_set.h"

#include <cerrno>
#include <fstream>

#include "io/system_calls.h"
#include "tests/support/program_fixture.h"

namespace fs = std::filesystem;

class FileSetTest : public ProgramTest {
 protected:
  bool CommitThree() {
    FileSet set(dir, "la prueba");
    set.Add(dir / "A.DAT").Write("new a");
    set.Add(dir / "B.DAT").Write("new b");
    set.Add(dir / "C.DAT").Write("new c");
    const bool done = set.Commit();
    reason = set.Reason();
    return done;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string reason;
};

// On a file system without hard links the present versions are kept as copies.
TEST_F(FileSetTest, WithoutHardLinksThePresentVersionsAreCopied) {
  WriteFile("A.DAT", "old a");
  WriteFile("B.DAT", "old b");
  system_faults::Arm(sys::Call::Link, 1, EPERM);
  EXPECT_TRUE(CommitThree());
  EXPECT_EQ(system_faults::Seen(sys::Call::Link), 2);
  system_faults::Disarm();
  EXPECT_EQ(ReadFile("A.DAT") + ReadFile("B.DAT") + ReadFile("C.DAT"), "new anew bnew c");
  EXPECT_EQ(Names(), (std::vector<std::string>{"A.DAT", "B.DAT", "C.DAT"}));
}

// A data file kept elsewhere through a link is replaced where it is, and a failed set puts the
// old version back there.
TEST_F(FileSetTest, ALinkedFileStaysALink) {
  const fs::path elsewhere = MakeTempDir();
  std::ofstream(elsewhere / "A.DAT") << "old a";
  fs::create_symlink(elsewhere / "A.DAT", dir / "A.DAT");
  system_faults::Arm(sys::Call::Rename, 3, EIO);  // C.DAT's: A.DAT and B.DAT are in by then
  EXPECT_FALSE(CommitThree());
  system_faults::Disarm();
  EXPECT_EQ(cp437::ToUtf8(reason), "error de lectura o escritura del disco");
  EXPECT_TRUE(fs::is_symlink(dir / "A.DAT"));
  EXPECT_EQ(ReadFile("A.DAT"), "old a");
  EXPECT_EQ(Names(), (std::vector<std::string>{"A.DAT"}));
  ASSERT_TRUE(CommitThree());
  EXPECT_TRUE(fs::is_symlink(dir / "A.DAT"));
  EXPECT_EQ(ReadFile("A.DAT"), "new a");
  EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator()), 1);
  fs::remove_all(elsewhere);
}

// A journal of a set that was going in puts the old versions back and is told; a journal of a
// set that was in only finishes it.
TEST_F(FileSetTest, TheNextStartUndoesOrFinishesWhatAKillLeft) {
  WriteFile("A.DAT", "old a");
  for (bool done : {false, true}) {
    SCOPED_TRACE(done ? "done" : "going in");
    const pid_t child = ::fork();
    if (child == 0) {
      // Killed once the set is in, as the kept version goes (the first removal is that of a
      // leftover, before anything); or before the second file's rename.
      system_faults::ArmKill(done ? sys::Call::Unlink : sys::Call::Rename, done ? 2 : 3);
      CommitThree();
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(WEXITSTATUS(status), 86);
    EXPECT_TRUE(Exists(kFileSetJournal));
    const std::vector<std::string> told = TidyFileSets(dir);
    EXPECT_EQ(Names(), done ? (std::vector<std::string>{"A.DAT", "B.DAT", "C.DAT"})
                            : (std::vector<std::string>{"A.DAT"}));
    EXPECT_EQ(ReadFile("A.DAT"), done ? "new a" : "old a");
    ASSERT_EQ(told.size(), done ? 0u : 1u);
    if (!done) {
      EXPECT_EQ(cp437::ToUtf8(told[0]).rfind("la prueba no terminó: se ha deshecho", 0), 0u);
    }
  }
}
