#include "io/folder_lock.h"

#include <unistd.h>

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
