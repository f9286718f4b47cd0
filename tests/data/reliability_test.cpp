// Whole records and clear messages when the file system says no.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <fstream>

#include "breeders/criador.h"
#include "data/record_file.h"
#include "genealogy/genera.h"
#include "menus/menus.h"
#include "pairs/pair_searches.h"
#include "tests/support/program_fixture.h"
#include "tests/support/records.h"

namespace fs = std::filesystem;

class Reliability : public ProgramTest {};

TEST_F(Reliability, AWriteBeyondTheFileSizeLimitFailsWithAMessage) {
  WriteFile("12998.DAT", Bytes(MakePair("1-1", "1997", "1-2", "1997")));
  struct sigaction ignore {
  }, old{};
  // By default this signal ends the process. Ignored, it lets the write fail with an error that
  // the program can report.
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &old);
  rlimit before{};
  getrlimit(RLIMIT_FSIZE, &before);
  rlimit limit = before;
  // The first record takes 794 bytes and the second would end at 1588, so the limit cuts the
  // append after 206 bytes. Only the soft limit is lowered, so it can be raised again afterwards.
  limit.rlim_cur = 1000;
  setrlimit(RLIMIT_FSIZE, &limit);
  RecordFile f(dir, "12998.DAT", 794);
  PairRecord second = MakePair("1-3", "1997", "1-4", "1997");
  const bool written = f.Write(2, &second);
  // Put back before the checks, which read files and may write output of their own under the same
  // limit.
  setrlimit(RLIMIT_FSIZE, &before);
  sigaction(SIGXFSZ, &old, nullptr);
  EXPECT_FALSE(written);
  EXPECT_NE(cp437::ToUtf8(f.Error()).find("supera el tamaño permitido"), std::string::npos);
  EXPECT_EQ(ReadFile("12998.DAT").size(), 794u);  // the partial append taken back
}

TEST_F(Reliability, LeftoversOfInterruptedRewritesGoAtStartUp) {
  for (const char* name :
       {".zorvel-4242-GTIPOS.DAT.tmp", ".zorvel-CRIADOR.BAK.tmp", "CRIADTMP.DAT", "criadtmp.dat"})
    WriteFile(name, "left");
  // These two resemble the leftovers, one by its beginning and one by its ending, and must stay:
  // neither part of the name is enough for a deletion.
  WriteFile(".zorvelrc", "mine");
  WriteFile("notas.tmp", "mine");
  WriteFile("zorvel.cfg", std::string("\x02\x00\x00\x00", 4));
  EXPECT_FALSE(Run(RunProgram));  // the about screen waits for a key that never comes
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
  // A directory is listed in no fixed order, so the names are sorted before the comparison.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{".zorvelrc", "notas.tmp", "zorvel.cfg"}));
}

TEST_F(Reliability, ALinkedBreederFileKeepsItsLink) {
  // A second directory, so that the link leads out of the data directory and both places can be
  // checked for temporary files.
  const fs::path elsewhere = MakeTempDir();
  {
    std::ofstream out(elsewhere / "CRIADOR.DAT", std::ios::binary);
    for (const char* n : {"1", "2", "3"}) out << Bytes(MakeBreeder(n));
  }
  fs::create_symlink(elsewhere / "CRIADOR.DAT", dir / "CRIADOR.DAT");
  std::string error;
  ASSERT_TRUE(DeleteBreeder(dir, 2, error)) << error;
  EXPECT_TRUE(fs::is_symlink(dir / "CRIADOR.DAT"));
  // The shortened file must be at the link's target. Renaming a new file over the link would leave
  // all three records here and a plain file in the link's place.
  EXPECT_EQ(fs::file_size(elsewhere / "CRIADOR.DAT"), 2 * 128u);
  EXPECT_EQ(ReadFile("CRIADOR.BAK").size(), 3 * 128u);
  for (const fs::path& d : {dir, elsewhere})
    for (const auto& e : fs::directory_iterator(d))
      EXPECT_EQ(e.path().filename().string().find(".zorvel-"), std::string::npos) << e.path();
  fs::remove_all(elsewhere);
}

TEST_F(Reliability, FilesThatCannotBeReadAreNotTakenForNoData) {
  // The name exists but cannot be read as a file. The program must say so, and not act as if there
  // were no breeders.
  fs::create_directory(dir / "CRIADOR.DAT");
  Keys({"x"});
  ASSERT_TRUE(Run(ManageBreeders));
  EXPECT_TRUE(ScreenShows("No se puede leer el"));
  EXPECT_FALSE(ScreenShows("Debe existir"));

  fs::create_directory(dir / "12998.DAT");
  p.CurrentBreeder = MakeBreeder("12", "1998");
  Keys({keys::Enter, keys::Enter, "x"});
  bool told = false, noneFound = false;
  // A message may be gone from the screen by the end, so each wait for a key looks for both texts
  // and the flags keep what was seen.
  device.onKey = [&](const Screen&) {
    told |= ScreenShows("No se puede leer el");
    noneFound |= ScreenShows("No se han encontrado mas fichas");
  };
  EXPECT_FALSE(Run([](Program& q) { SearchPairs(q, q.CurrentBreeder); }));
  EXPECT_TRUE(told);
  EXPECT_FALSE(noneFound);
}

TEST_F(Reliability, AnExponentIsNoYearOfARange) {
  WriteFile("CRIADOR.DAT", Bytes(MakeBreeder("1")));
  // 1 to 9e9 is drawn again with the texts kept; Esc then leaves.
  Keys({"1", keys::Enter, "9e9", keys::Enter});
  bool redrawn = false;
  device.onKey = [&](const Screen&) {
    // One key pending means that only the Esc queued below is left, so the form has already dealt
    // with 9e9. Both texts must then stand in their fields again.
    if (device.Pending() == 1) redrawn = TextAt(6, 20, 1) == "1" && TextAt(6, 38, 3) == "9e9";
  };
  Keys({keys::Esc});
  ASSERT_TRUE(Run(RegenerateBirdBase));
  EXPECT_TRUE(redrawn);
  // Leaving with Esc must not have started a new base.
  EXPECT_FALSE(Exists("GTIPOS.DAT"));
}

// A FIFO in a data file's place never holds a tool up: each is told, status 1, nothing waits.
TEST_F(Reliability, AFifoInADataFilesPlaceIsToldAndNeverWaitedFor) {
  struct Case {
    const char* file;
    std::vector<std::string> args;
    const char* told;
  };
  const std::vector<Case> cases = {
      {"GTIPOS.DAT", {"consanguinidad", "12", "1", "1998"}, "GTIPOS.DAT: no es un archivo"},
      {"CRIADOR.DAT", {"exportar", (dir / "salida").string()}, "no es un archivo normal"},
      {"12998.DAT", {"estadisticas", "12", "1998", "1998"}, "no es un archivo normal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // This must come before the breeder file is written: a FIFO left there by the case before
    // would hold up the writer, as opening one waits for a reader.
    for (const char* name : {"GTIPOS.DAT", "CRIADOR.DAT", "12998.DAT"}) fs::remove(dir / name);
    WriteFile("CRIADOR.DAT", Bytes(MakeBreeder("12", "1998")));
    // When the case is CRIADOR.DAT itself, the plain file just written has to go, as mkfifo fails
    // on a name that exists.
    fs::remove(dir / c.file);
    ASSERT_EQ(::mkfifo((dir / c.file).c_str(), 0600), 0);
    std::string out, err;
    EXPECT_EQ(Tool(c.args, out, &err), 1);
    EXPECT_NE(err.find(c.told), std::string::npos) << err;
  }
  // The base's own companions as FIFOs: taken as absent.
  for (const char* name : {"GTIPOS.DAT", "CRIADOR.DAT", "12998.DAT"}) fs::remove(dir / name);
  WriteFile("CRIADOR.DAT", Bytes(MakeBreeder("12", "1998")));
  // An empty base is still an ordinary file, so the FIFOs are now the companions alone.
  WriteFile("GTIPOS.DAT", "");
  for (const char* name : {"zorvel-base.txt", "zorvel-sexos.txt", "ZORGEN.CFG"})
    ASSERT_EQ(::mkfifo((dir / name).c_str(), 0600), 0);
  std::string out, err;
  // The two tools end with different statuses here, but both must end: waiting on a companion
  // would hang the test.
  EXPECT_EQ(Tool({"cruces", "12", "1999"}, out, &err), 1) << out;
  EXPECT_EQ(Tool({"portadores", "bruno"}, out, &err), 0) << err;
}
