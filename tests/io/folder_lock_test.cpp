#include "io/folder_lock.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <vector>

#include "tests/support/program_fixture.h"

// One holder at a time, told by its process; the lock goes with its holder, never stale.
TEST(FolderLock, OneHolderAtATimeAndNoStaleLock) {
  const std::filesystem::path dir = MakeTempDir();
  {
    FolderLock first(dir);
    ASSERT_EQ(first.state(), FolderLock::State::Held);
    FolderLock second(dir);
    EXPECT_EQ(second.state(), FolderLock::State::TakenByAnother);
    EXPECT_EQ(second.Holder().substr(0, second.Holder().find(' ')), std::to_string(::getpid()));
  }
  FolderLock again(dir);
  EXPECT_EQ(again.state(), FolderLock::State::Held);
  std::filesystem::remove_all(dir);
}

// What stands at the lock's name and is not our own file is a refusal, told, and left as it was:
// a symbolic link (to a file, dangling), a hard link to a data file, a directory, a FIFO.
TEST(FolderLock, AnythingButOurOwnFileIsRefusedAndLeftAlone) {
  namespace fs = std::filesystem;
  const fs::path dir = MakeTempDir();
  const fs::path lock = dir / kLockFile, data = dir / "CRIADOR.DAT";
  const auto reset = [&] {
    fs::remove_all(lock);
    std::ofstream(data, std::ios::binary) << std::string(128, 'x');
  };
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* told;
  };
  const std::vector<Case> cases = {
      {"symlink to a file", [&] { fs::create_symlink(data, lock); }, "enlace simb"},
      {"dangling symlink", [&] { fs::create_symlink(dir / "nada", lock); }, "enlace simb"},
      {"hard link", [&] { fs::create_hard_link(data, lock); }, "enlace duro"},
      {"directory", [&] { fs::create_directory(lock); }, ""},
      {"fifo", [&] { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); }, "no es un archivo normal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    c.make();
    const FolderLock l(dir);
    EXPECT_EQ(l.state(), FolderLock::State::Unavailable);
    EXPECT_FALSE(l.Reason().empty());
    EXPECT_NE(cp437::ToUtf8(l.Reason()).find(c.told), std::string::npos) << l.Reason();
    EXPECT_EQ(fs::file_size(data), 128u);  // never written over
    EXPECT_FALSE(fs::exists(dir / "nada"));
  }
  fs::remove_all(dir);
}

// The import writes like the screens do: never while they are open on the folder.
class ImportUnderTheLock : public ProgramTest {};

TEST_F(ImportUnderTheLock, AnImportIsRefusedWhileZorvelHoldsTheFolder) {
  std::string out, err;
  ASSERT_EQ(Tool({"importar", "--plantilla", (dir / "hoja").string()}, out, &err), 0) << err;
  {
    FolderLock screens(dir);
    EXPECT_EQ(Tool({"importar", (dir / "hoja").string()}, out, &err), 1);
    EXPECT_NE(err.find("están abiertos en ZORVEL (proceso "), std::string::npos) << err;
    EXPECT_FALSE(Exists("CRIADOR.DAT"));
    EXPECT_EQ(Tool({"importar", (dir / "hoja").string(), "--prueba"}, out, &err), 0) << err;
  }
  EXPECT_EQ(Tool({"importar", (dir / "hoja").string()}, out, &err), 0) << err;
  EXPECT_TRUE(Exists("CRIADOR.DAT"));
}
