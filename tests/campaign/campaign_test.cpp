// The fault campaign kept in the suite: random keys over every screen, and a failing write at
// every write of the operations that change data files.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "breeders/criador.h"
#include "breeders/enrolment.h"
#include "breeding/base_inbreeding.h"
#include "data/bird_base.h"
#include "data/bird_base_origin.h"
#include "data/record_file.h"
#include "genealogy/genera.h"
#include "genetics/genetics.h"
#include "io/folder_lock.h"
#include "io/system_calls.h"
#include "menus/menus.h"
#include "pairs/breeder_login.h"
#include "pairs/pair_maintenance.h"
#include "pairs/pair_menu.h"
#include "print/system_printer.h"
#include "reports/blank_sheets.h"
#include "reports/pair_cards.h"
#include "reports/statistics.h"
#include "shell/configuration.h"
#include "shell/program_end.h"
#include "tests/support/program_fixture.h"
#include "tests/support/records.h"
#include "tools/commands.h"

namespace fs = std::filesystem;

namespace {

// The record length a data file of that name holds; 0 for files that are not records.
size_t RecordLength(const std::string& name) {
  if (name == "CRIADOR.DAT" || name == "CRIADOR.BAK" || name == "CRIADTMP.DAT") return 128;
  if (name == "GTIPOS.DAT") return 85;
  if (name == "zorvel.cfg") return 2;
  if (name.size() > 4 && name.substr(name.size() - 4) == ".DAT") return 794;
  return 0;
}

std::map<std::string, std::string> Files(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    out[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return out;
}

}  // namespace

class Campaign : public ProgramTest {
 protected:
  // A small club: two breeders (one with a password), two seasons, a base, the settings.
  void Club() {
    for (const auto& [name, bytes] : Files(dir)) fs::remove(dir / name);
    WriteFile("zorvel.cfg", std::string("\x02\x00\x00\x00", 4));
    WriteFile("CRIADOR.DAT", Bytes(MakeBreeder("12", "1998", "Ana")) +
                                 Bytes(MakeBreeder("34", "1999", "Luis", "Gil", "clave")));
    PairRecord a = MakePair("12-1", "1996", "12-2", "1996");
    SetClutch(a, 1, "01/04/98", 4, 1, 3, 0, "10 11 *12");
    PairRecord b = MakePair("12-3", "1996", "12-4", "1997");
    WriteFile("12998.DAT", Bytes(a) + Bytes(b));
    WriteFile("34999.DAT", Bytes(MakePair("34-1", "1998", "12-10", "1998")));
    WriteFile(kBirdBaseFile, Bytes(MakeBirdRecord("12101998", "", "1211996", "1221996")) +
                                 Bytes(MakeBirdRecord("12111998", "", "1211996", "1221996")));
    p.CurrentBreeder = MakeBreeder("12", "1998", "Ana");
    p.CurrentPair = {};
    p.PairDataChanged = 0;
    p.MonitorType = 2;
    p.WelcomeSound = 0;
  }
  void Drain() {
    device.onKey = nullptr;
    while (device.Pending() > 0) device.ReadKey(console.screen(), true);
  }
  void ExpectWholeRecords(const std::string& when) {
    for (const auto& [name, bytes] : Files(dir)) {
      const size_t length = RecordLength(name);
      if (length) {
        EXPECT_EQ(bytes.size() % length, 0u) << name << " " << when;
      }
      EXPECT_NE(name.rfind(".zorvel-", 0), 0u) << name << " left behind " << when;
      EXPECT_NE(name, "CRIADTMP.DAT") << when;
    }
  }
};

TEST_F(Campaign, RandomKeysOverEveryScreen) {
  const std::vector<std::string> pool = {keys::Enter,
                                         keys::Enter,
                                         keys::Enter,
                                         keys::Esc,
                                         keys::Up,
                                         keys::Down,
                                         keys::Down,
                                         keys::Left,
                                         keys::Right,
                                         keys::End,
                                         keys::End,
                                         keys::Home,
                                         keys::PgUp,
                                         keys::PgDn,
                                         keys::Ins,
                                         keys::Del,
                                         keys::Backspace,
                                         "s",
                                         "s",
                                         "n",
                                         "1",
                                         "2",
                                         "3",
                                         "4",
                                         "5",
                                         "6",
                                         "7",
                                         "12",
                                         "34",
                                         "1998",
                                         "1999",
                                         "9e9",
                                         "-",
                                         "*",
                                         " ",
                                         "x",
                                         "\xa4",
                                         "\x82",
                                         keys::F(1),
                                         "clave",
                                         "12-1",
                                         "0"};
  // The data directory inside a folder of its own, to see that nothing lands beside it.
  const fs::path root = MakeTempDir(), own = dir;
  dir = p.dir = root / "datos";
  fs::create_directory(dir);
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    Club();
    std::mt19937 rng(seed);
    for (int i = 0; i < 4000; ++i) {
      const std::string& k = pool[rng() % pool.size()];
      if (k.size() > 1 && k[0] != '\0')
        Type(k);
      else
        device.Push(k);
    }
    int ends = 0;
    std::set<std::string> seen;  // the screens the keys reached, by their first rows
    device.onKey = [&](const Screen&) {
      seen.insert(TrimRight(TextAt(1, 1, 80) + TextAt(3, 1, 40)));
    };
    while (device.Pending() > 0) {
      try {
        RunProgram(p);
      } catch (const ProgramEnd&) {
        ++ends;
        p.CurrentBreeder = {};
      } catch (const ScriptEnd&) {
        break;
      }
    }
    ExpectWholeRecords("after the keys");
    for (const auto& e : fs::directory_iterator(root)) EXPECT_EQ(e.path(), dir);
    device.onKey = nullptr;
    EXPECT_EQ(device.Pending(), 0u);
    EXPECT_GT(seen.size(), 10u);
    RecordProperty("seed" + std::to_string(seed),
                   std::to_string(seen.size()) + " screens, " + std::to_string(ends) + " ends");
  }
  fs::remove_all(root);
  dir = p.dir = own;
}

// How each kind of call is failed, and the word of its reason that the user must read.
struct Fault {
  sys::Call call;
  int err;
  const char* word;
};
const std::vector<Fault>& EveryKindOfCall() {
  static const std::vector<Fault> faults = {
      {sys::Call::Open, EACCES, "permiso"},  {sys::Call::Write, ENOSPC, "lleno"},
      {sys::Call::Pwrite, ENOSPC, "lleno"},  {sys::Call::Fsync, EIO, "escritura"},
      {sys::Call::Rename, EIO, "escritura"}, {sys::Call::RenameNoReplace, EIO, "escritura"},
      {sys::Call::Link, EIO, "escritura"},   {sys::Call::Unlink, EIO, "escritura"},
      {sys::Call::Rmdir, EIO, "escritura"},  {sys::Call::Ftruncate, ENOSPC, "lleno"},
      {sys::Call::Mkdir, ENOSPC, "lleno"},   {sys::Call::Mkdtemp, ENOSPC, "lleno"},
      {sys::Call::Flock, EIO, "escritura"}};
  return faults;
}

// Each operation that writes: how to run it (what the user was told comes back), the files of
// the data folder it may change even when it fails, and the output it makes outside them.
struct Operation {
  const char* name;
  std::function<std::string()> run;
  std::vector<std::string> mayChange;
  std::string output;  // a file or folder of the data directory that is an output, or empty
};

// The files of the data folder that are data: the outputs and the lock left out.
std::map<std::string, std::string> DataFiles(const fs::path& dir, const std::string& output) {
  std::map<std::string, std::string> files = Files(dir);
  files.erase(kLockFile);
  if (!output.empty()) files.erase(output);
  // The F kept beside the base is worked out again whenever it is missing or not the base's: a
  // write of it that fails costs time, never data. Its own tests check it is whole or absent.
  files.erase(kBaseInbreedingFile);
  files.erase(kSortedBaseFile);  // likewise: without it, an opening checks the order
  // What the base was made from holds when each season file was written: each run writes them
  // anew, so only the files and their sizes are compared.
  if (auto origin = files.find(kBirdBaseOriginFile); origin != files.end()) {
    std::string kept;
    std::istringstream lines(origin->second);
    for (std::string line; std::getline(lines, line);)
      kept += line.substr(0, line.rfind(' ')) + "\n";
    origin->second = kept;
  }
  return files;
}

TEST_F(Campaign, EveryFailingCallIsToldOrChangesNothingAndLeavesWholeFiles) {
  // No print system here: a report is kept as its text and its PDF.
  const char* server = std::getenv("CUPS_SERVER");
  const std::string oldServer = server ? server : "";
  ::setenv("CUPS_SERVER", (dir / "no-such.sock").c_str(), 1);
  ::unsetenv("ZORVEL_PRINTER");
  // A screen run on its keys: what the message boxes said.
  const auto screen = [this](std::vector<std::string> keys, std::function<void(Program&)> s) {
    return [this, keys, s] {
      std::string told;
      for (const std::string& k : keys) Keys({k});
      Keys({"x", "x", "n", "x"});
      device.onKey = [&](const Screen&) {
        if (ScreenShows(" Mensaje: "))
          for (int r = 7; r <= 17; ++r) told += TextAt(r, 24, 57) + " ";
      };
      Run(s);
      Drain();
      return told;
    };
  };
  // A tool: what it printed, and its failure.
  const auto tool = [this](std::vector<std::string> args) {
    return [this, args] {
      std::string out, err;
      const int status = Tool(args, out, &err);
      return status == 0 ? std::string() : err + out;
    };
  };
  const std::string hoja = (dir / "hoja").string();
  const std::vector<Operation> operations = {
      {"add a pair",
       screen({"12-9", keys::Enter, keys::End, "s"},
              [](Program& q) { AddPairs(q, q.CurrentBreeder); }),
       {},
       ""},
      {"modify a pair",
       screen({keys::Enter, "12-5", keys::Enter, keys::End, "s"},
              [](Program& q) { ModifyPairs(q, q.CurrentBreeder); }),
       {},
       ""},
      {"drop a pair",
       screen({keys::Enter, "s"}, [](Program& q) { DropPairs(q, q.CurrentBreeder); }),
       {},
       ""},
      {"enrol",
       screen({"s", "Eva", keys::Enter, "Sanz", keys::Enter, "2000", keys::Enter, "n", "s"},
              [](Program& q) {
                Store(q.CurrentBreeder.breederNumber, "56");
                EnrolBreeder(q);
              }),
       {},
       ""},
      {"change the password",
       screen({keys::Enter, "nueva", keys::Enter, "nueva", keys::Enter}, ChangeAccessPassword),
       {},
       ""},
      {"change the working year",
       screen({"1999", keys::Enter}, [](Program& q) { ChangeWorkingYear(q, q.CurrentBreeder); }),
       {},
       ""},
      {"edit a breeder",
       screen({keys::Enter, "Eva", keys::Enter, keys::Down, keys::Down, keys::Down, "s", keys::Esc},
              ManageBreeders),
       {},
       ""},
      {"a young bird's sex given",
       screen({keys::Enter, "1999", keys::Enter, keys::Enter, keys::Enter, "s", keys::Down, "m",
               keys::Esc, keys::Esc},
              [](Program& q) { ShowMatingPlan(q); }),
       {},
       ""},
      {"plan kept as cards",
       screen({keys::Enter, "1999", keys::Enter, keys::Enter, keys::Enter, "g", "s"},
              [](Program& q) { ShowMatingPlan(q); }),
       {},
       ""},
      {"options", screen({" ", keys::Enter}, ShowOptionsScreen), {"zorvel.cfg"}, ""},
      {"genetics settings", screen({"2,5", keys::End}, EditGeneticsSettings), {"ZORGEN.CFG"}, ""},
      {"colours of a pair",
       tool({"colores", "--macho", "Verde /bruno", "--hembra", "Verde", "--csv",
             (dir / "crias.csv").string()}),
       {},
       "crias.csv"},
      {"carriers of a factor",
       tool({"portadores", "bruno", "--desde", "0", "--csv", (dir / "portadores.csv").string()}),
       {},
       "portadores.csv"},
      {"review of the colours",
       tool({"colores", "--revisar", "--csv", (dir / "problemas.csv").string()}),
       {},
       "problemas.csv"},
      {"delete a breeder", screen({keys::Del, "s", "x", keys::Esc}, ManageBreeders), {}, ""},
      {"regenerate",
       screen({"1998", keys::Enter, "1999", keys::Enter}, RegenerateBirdBase),
       {},
       ""},
      {"print blank sheets",
       [this] {
         SystemPrinter printer(dir);
         Program q{console, printer, dir};
         q.CurrentBreeder = p.CurrentBreeder;
         q.ColourTable = p.ColourTable;
         std::string told;
         device.onKey = [&](const Screen&) {
           if (ScreenShows(" Mensaje: ") && ScreenShows("No se ha"))
             for (int r = 7; r <= 17; ++r) told += TextAt(r, 24, 57) + " ";
         };
         Keys({keys::Enter, keys::Enter, "1", keys::Enter, "x", "x"});
         try {
           PrintBlankCardSheets(q);
         } catch (const ScriptEnd&) {
         }
         Drain();
         return told;
       },
       {},
       "impresiones"},
      {"import", tool({"importar", hoja}), {}, ""},
      {"import template",
       tool({"importar", "--plantilla", (dir / "plantilla").string()}),
       {},
       "plantilla"},
      {"export", tool({"exportar", (dir / "salida").string()}), {}, "salida"},
      {"pedigree PDF",
       tool({"pedigri", "12", "10", "1998", "-o", (dir / "cert.pdf").string()}),
       {},
       "cert.pdf"},
      {"mating plan", tool({"cruces", "12", "998", "--csv", (dir / "plan").string()}), {}, "plan"},
      {"plan of a season not yet entered",
       tool({"cruces", "12", "1999", "--csv", (dir / "plan").string()}),
       {},
       "plan"},
      {"chart",
       tool({"estadisticas", "12", "1998", "1998", "-o", (dir / "g.pdf").string()}),
       {},
       "g.pdf"},
      {"every bird's F",
       tool({"consanguinidad", "--todos", "--csv", (dir / "f.csv").string()}),
       {},
       "f.csv"},
  };
  // The sheets the import reads, made once: a folder that the data files' resets keep.
  {
    std::string out, err;
    ASSERT_EQ(Tool({"importar", "--plantilla", hoja}, out, &err), 0) << err;
  }
  long runs = 0;
  for (const Operation& op : operations) {
    SCOPED_TRACE(op.name);
    // What the operation does when nothing fails: its calls, and the files it leaves.
    Club();
    const auto untouched = DataFiles(dir, op.output);
    system_faults::Disarm();
    const std::string fine = op.run();
    std::vector<long> calls;
    for (const Fault& f : EveryKindOfCall()) calls.push_back(system_faults::Seen(f.call));
    EXPECT_EQ(fine.find("No se"), std::string::npos) << fine;
    const auto success = DataFiles(dir, op.output);
    // Each operation writes something when nothing fails: a data file, or its output.
    std::error_code exists;
    EXPECT_TRUE(success != untouched || (!op.output.empty() && fs::exists(dir / op.output, exists)))
        << "writes nothing";
    ExpectWholeRecords(op.name);
    for (size_t k = 0; k < EveryKindOfCall().size(); ++k) {
      const Fault& fault = EveryKindOfCall()[k];
      for (long n = 1; n <= calls[k]; ++n) {
        const bool writes = fault.call == sys::Call::Write || fault.call == sys::Call::Pwrite;
        for (bool shortWrite : writes ? std::vector<bool>{false, true} : std::vector<bool>{false}) {
          SCOPED_TRACE(::testing::Message()
                       << sys::CallName(fault.call) << " " << n << (shortWrite ? " short" : ""));
          Club();
          std::error_code ec;
          if (!op.output.empty()) fs::remove_all(dir / op.output, ec);
          const auto before = DataFiles(dir, op.output);
          system_faults::Arm(fault.call, n, fault.err, shortWrite);
          const std::string told = op.run();
          system_faults::Disarm();
          ++runs;
          // What a removal that failed leaves, the next start tidies; nothing else is left.
          const bool leftovers = fault.call == sys::Call::Unlink || fault.call == sys::Call::Rmdir;
          if (leftovers) TidyDataFolder(dir);
          ExpectWholeRecords(op.name);
          const auto after = DataFiles(dir, op.output);
          if (told.find(fault.word) != std::string::npos) {
            // Told: the data files are as they were.
            for (const auto& [name, bytes] : before) {
              if (std::find(op.mayChange.begin(), op.mayChange.end(), name) != op.mayChange.end())
                continue;
              ASSERT_TRUE(after.count(name)) << name << " gone; told: " << told;
              EXPECT_TRUE(after.at(name) == bytes) << name << " changed; told: " << told;
            }
            for (const auto& [name, bytes] : after) {
              EXPECT_TRUE(before.count(name)) << name << " made; told: " << told;
            }
            if (op.output.empty()) continue;
            // And of the output nothing, or only a kept print's exact text.
            const fs::path made = dir / op.output;
            if (op.output == "impresiones" && fs::is_directory(made, ec)) {
              for (const auto& e : fs::directory_iterator(made))
                EXPECT_EQ(e.path().extension(), ".txt") << e.path();
            } else {
              EXPECT_FALSE(fs::exists(made, ec)) << made << "; told: " << told;
            }
          } else {
            // Not told: then the failure changed nothing of what the operation does.
            EXPECT_TRUE(after == success) << "a failure neither told nor harmless; told: " << told;
            if (!op.output.empty()) {
              EXPECT_TRUE(fs::exists(dir / op.output, ec));
            }
          }
        }
      }
    }
  }
  RecordProperty("runs", std::to_string(runs));
  if (oldServer.empty())
    ::unsetenv("CUPS_SERVER");
  else
    ::setenv("CUPS_SERVER", oldServer.c_str(), 1);
}

// A kill at any call of the operations that change several files together leaves, once the
// next start has tidied, the files as they were or as the operation makes them; never a mix.
TEST_F(Campaign, AKillAtAnyCallLeavesTheOldSetOrTheNewOne) {
  const std::string hoja = (dir / "hoja").string();
  {
    std::string out, err;
    ASSERT_EQ(Tool({"importar", "--plantilla", hoja}, out, &err), 0) << err;
  }
  struct Case {
    const char* name;
    std::function<void()> run;
  };
  const std::vector<Case> cases = {
      {"import",
       [&] {
         // What it prints goes nowhere: a killed child leaves no captured stream behind.
         std::vector<std::string> args = {"zorvel", "importar", "--dir", dir.string(), hoja};
         std::vector<char*> argv;
         for (std::string& a : args) argv.push_back(a.data());
         int status = 0;
         RunToolCommand(static_cast<int>(argv.size()), argv.data(), status);
       }},
      {"delete a breeder",
       [&] {
         Keys({keys::Del, "s", "x", keys::Esc});
         Run(ManageBreeders);
         Drain();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Club();
    const auto before = DataFiles(dir, "");
    system_faults::Disarm();
    {
      ::testing::internal::CaptureStdout();
      ::testing::internal::CaptureStderr();
      c.run();
      ::testing::internal::GetCapturedStdout();
      ::testing::internal::GetCapturedStderr();
    }
    std::vector<long> calls;
    for (const Fault& f : EveryKindOfCall()) calls.push_back(system_faults::Seen(f.call));
    const auto after = DataFiles(dir, "");
    ASSERT_TRUE(after != before);
    long kills = 0;
    for (size_t k = 0; k < EveryKindOfCall().size(); ++k) {
      for (long n = 1; n <= calls[k]; ++n) {
        const sys::Call call = EveryKindOfCall()[k].call;
        SCOPED_TRACE(::testing::Message() << "killed before " << sys::CallName(call) << " " << n);
        Club();
        const pid_t child = ::fork();
        if (child == 0) {
          const int nowhere = ::open("/dev/null", O_WRONLY);
          ::dup2(nowhere, STDOUT_FILENO);
          ::dup2(nowhere, STDERR_FILENO);
          system_faults::ArmKill(call, n);
          c.run();
          _exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        kills += WEXITSTATUS(status) == 86;
        const std::vector<std::string> undone = TidyDataFolder(dir);
        const auto left = DataFiles(dir, "");
        EXPECT_TRUE(left == before || left == after);
        // A set undone is told, and it is the old one.
        if (!undone.empty()) {
          EXPECT_TRUE(left == before);
        }
        for (const auto& [name, bytes] : left) EXPECT_NE(name.rfind(".zorvel-", 0), 0u) << name;
      }
    }
    EXPECT_GT(kills, 10);
  }
}

namespace {

// Every screen that reads a data file, with the file it reads and the keys that take it there.
struct ScreenCase {
  const char* name;
  std::string unreadable;
  std::vector<std::string> keys;
  std::function<void(Program&)> screen;
};
std::vector<ScreenCase> ScreensThatRead() {
  const std::vector<std::string> bird = {"12", keys::Enter, "10", keys::Enter, "1998", keys::Enter};
  std::vector<std::string> descendants = bird;
  descendants.insert(descendants.end(), {"1998", keys::Enter, "1999", keys::Enter});
  const std::vector<std::string> years = {"12",        keys::Enter, "1998",
                                          keys::Enter, "1998",      keys::Enter};
  std::vector<std::string> cards = years;
  cards.push_back("x");
  return {
      {"ancestor tree", kBirdBaseFile, bird, ShowAncestorTree},
      {"descendants", kBirdBaseFile, descendants, ShowDescendants},
      {"pair menu",
       "12998.DAT",
       {"7", keys::Enter},
       [](Program& q) { PairMenu(q, q.CurrentBreeder); }},
      {"drop", "12998.DAT", {}, [](Program& q) { DropPairs(q, q.CurrentBreeder); }},
      {"modify", "12998.DAT", {}, [](Program& q) { ModifyPairs(q, q.CurrentBreeder); }},
      {"add", "12998.DAT", {}, [](Program& q) { AddPairs(q, q.CurrentBreeder); }},
      {"statistics", "12998.DAT", years, ShowYearStatistics},
      {"printed cards", "12998.DAT", cards, PrintPairCards},
      {"login", "CRIADOR.DAT", {"12", keys::Enter}, [](Program& q) { BreederLogin(q); }},
      {"breeder data", "CRIADOR.DAT", {}, ManageBreeders},
      {"regeneration",
       "CRIADOR.DAT",
       {"1998", keys::Enter, "1999", keys::Enter},
       RegenerateBirdBase},
  };
}

}  // namespace

// Run as an ordinary user (the suite's root drops to nobody for it), every screen that reads a
// file it may not read says so, and none takes it for a file without data.
TEST_F(Campaign, AnOrdinaryUserIsToldOfEveryFileItCannotRead) {
  const std::vector<ScreenCase> cases = ScreensThatRead();
  fs::permissions(dir, fs::perms::all);  // nobody may enter, not read what is closed to it
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(out[0]);
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) _exit(2);
    std::string failures;
    for (const ScreenCase& c : cases) {
      Club();
      fs::permissions(dir / c.unreadable, fs::perms::none);
      for (const std::string& k : c.keys) Keys({k});
      Keys({"x", "x"});
      bool told = false;
      device.onKey = [&](const Screen&) { told |= ScreenShows("permiso"); };
      Run(c.screen);
      Drain();
      if (!told) failures += std::string(c.name) + " did not say why\n";
      fs::permissions(dir / c.unreadable, fs::perms::owner_read | fs::perms::owner_write);
    }
    (void)!::write(out[1], failures.data(), failures.size());
    _exit(0);
  }
  ::close(out[1]);
  std::string failures;
  char buffer[512];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) failures.append(buffer, n);
  ::close(out[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(failures, "");
}

// A FIFO in the place of every data file a screen reads: each screen says so and goes on; none
// waits for a writer that never comes, none reads it as a file without data.
TEST_F(Campaign, AFifoInEveryDataFilesPlaceIsToldAndNothingWaits) {
  std::string failures;
  for (const ScreenCase& c : ScreensThatRead()) {
    Club();
    fs::remove(dir / c.unreadable);
    ASSERT_EQ(::mkfifo((dir / c.unreadable).c_str(), 0600), 0);
    for (const std::string& k : c.keys) Keys({k});
    Keys({"x", "x"});
    bool told = false;
    device.onKey = [&](const Screen&) {
      told |= ScreenShows("no es un archivo") || ScreenShows("archivo normal");
    };
    Run(c.screen);
    Drain();
    if (!told) failures += std::string(c.name) + " did not say what the file is\n";
    fs::remove(dir / c.unreadable);
  }
  EXPECT_EQ(failures, "");
}

// The base cut in place while the tree holds it: the certificate asked for then says the base
// changed; nothing crashes.
TEST_F(Campaign, ABaseCutUnderTheTreeIsToldNotACrash) {
  Club();
  bool cut = false, told = false;
  device.onKey = [&](const Screen&) {
    if (!cut && ScreenShows("Pulsa la tecla [Fin] para terminar")) {
      fs::resize_file(dir / kBirdBaseFile, 0);
      cut = true;
    }
    told |= ScreenShows("La base general ha cambiado");
  };
  Keys({"12", keys::Enter, "10", keys::Enter, "1998", keys::Enter, "c", "x", keys::End});
  Run(ShowAncestorTree);
  Drain();
  EXPECT_TRUE(cut);
  EXPECT_TRUE(told);
  EXPECT_TRUE(printer.jobs.empty());
}

// Whatever stands at the lock's name that is not our own file, the import refuses, says why and
// writes nothing: a link to a data file, a dangling link, a hard link, a folder, a FIFO.
TEST_F(Campaign, TheImportRefusesEveryLockThatIsNotOurs) {
  const std::string hoja = (dir / "hoja").string();
  std::string out, err;
  ASSERT_EQ(Tool({"importar", "--plantilla", hoja}, out, &err), 0) << err;
  const fs::path lock = dir / kLockFile;
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"symlink", [&] { fs::create_symlink(dir / "CRIADOR.DAT", lock); }},
      {"dangling", [&] { fs::create_symlink(dir / "nada", lock); }},
      {"hard link", [&] { fs::create_hard_link(dir / "CRIADOR.DAT", lock); }},
      {"folder", [&] { fs::create_directory(lock); }},
      {"fifo", [&] { ::mkfifo(lock.c_str(), 0600); }},
  };
  for (const auto& [what, make] : cases) {
    SCOPED_TRACE(what);
    Club();
    const auto before = Files(dir);
    fs::remove_all(lock);
    make();
    EXPECT_EQ(Tool({"importar", hoja}, out, &err), 1);
    EXPECT_NE(err.find("no se puede bloquear la carpeta"), std::string::npos) << err;
    fs::remove_all(lock);
    EXPECT_TRUE(Files(dir) == before);
    EXPECT_FALSE(fs::exists(dir / "nada"));
  }
}
