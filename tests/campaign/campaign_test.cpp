// The fault campaign kept in the suite: random keys over every screen, and a failing write at
// every write of the operations that change data files.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>

#include "breeders/criador.h"
#include "breeders/enrolment.h"
#include "data/bird_base.h"
#include "data/record_file.h"
#include "genealogy/genera.h"
#include "io/writes.h"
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
    WriteFile(kBirdBaseFile, Bytes(MakeBirdRecord("12101998", "", "1211996", "1221996")));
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

// Each operation that writes: its keys, and the files it may change even when it fails.
struct Operation {
  const char* name;
  std::vector<std::string> keys;
  std::function<void(Program&)> screen;
  std::vector<std::string> mayChange;
};

TEST_F(Campaign, EveryWriteThatFailsIsToldAndLeavesWholeUnchangedFiles) {
  const std::vector<Operation> operations = {
      {"add a pair",
       {"12-9", keys::Enter, keys::End, "s", "x", "n"},
       [](Program& q) { AddPairs(q, q.CurrentBreeder); },
       {}},
      {"modify a pair",
       {keys::Enter, "12-5", keys::Enter, keys::End, "s", "x", "n"},
       [](Program& q) { ModifyPairs(q, q.CurrentBreeder); },
       {}},
      {"drop a pair",
       {keys::Enter, "s", "x", "n"},
       [](Program& q) { DropPairs(q, q.CurrentBreeder); },
       {}},
      {"enrol",
       {"s", "Eva", keys::Enter, "Sanz", keys::Enter, "56", keys::Enter, "2000", keys::Enter, "n",
        "s", "x", "n"},
       [](Program& q) {
         Store(q.CurrentBreeder.breederNumber, "56");
         EnrolBreeder(q);
       },
       {}},
      {"change the password",
       {keys::Enter, "nueva", keys::Enter, "nueva", keys::Enter, "x"},
       ChangeAccessPassword,
       {}},
      {"options", {" ", keys::Enter, "x"}, ShowOptionsScreen, {"zorvel.cfg"}},
      {"delete a breeder", {keys::Del, "s", "x", keys::Esc}, ManageBreeders, {"CRIADOR.BAK"}},
      {"regenerate", {"1998", keys::Enter, "1999", keys::Enter, "x"}, RegenerateBirdBase, {}},
  };
  for (const Operation& op : operations) {
    SCOPED_TRACE(op.name);
    // The writes the operation makes when nothing fails.
    Club();
    write_faults::Arm(0);
    Keys({});
    for (const std::string& k : op.keys) Keys({k});
    Run(op.screen);
    const long writes = write_faults::Seen();
    Drain();
    EXPECT_GT(writes, 0);
    for (long n = 1; n <= writes; ++n) {
      for (bool shortWrite : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "write " << n << (shortWrite ? " short" : ""));
        Club();
        const auto before = Files(dir);
        for (const std::string& k : op.keys) Keys({k});
        bool told = false;
        device.onKey = [&](const Screen&) {
          told |= ScreenShows(" Mensaje: ") && ScreenShows("lleno");
        };
        write_faults::Arm(n, shortWrite);
        Run(op.screen);
        write_faults::Arm(0);
        Drain();
        EXPECT_TRUE(told);
        ExpectWholeRecords(op.name);
        const auto after = Files(dir);
        for (const auto& [name, bytes] : before) {
          const bool may =
              std::find(op.mayChange.begin(), op.mayChange.end(), name) != op.mayChange.end();
          if (!may) {
            ASSERT_TRUE(after.count(name)) << name;
            EXPECT_TRUE(after.at(name) == bytes) << name << " changed";
          }
        }
      }
    }
  }
}

// Each output of the program: how to make it, and where it lands in the data directory.
struct Output {
  const char* name;
  std::function<bool(std::string& told)> make;  // false when it failed
  const char* lands;
};

TEST_F(Campaign, EveryOutputWriteThatFailsIsToldAndLeavesNothingHalfWritten) {
  // No print system here: a report is kept as its text and its PDF.
  const char* server = std::getenv("CUPS_SERVER");
  const std::string oldServer = server ? server : "";
  ::setenv("CUPS_SERVER", (dir / "no-such.sock").c_str(), 1);
  ::unsetenv("ZORVEL_PRINTER");
  const std::vector<Output> outputs = {
      {"printed to a file",
       [this](std::string& told) {
         SystemPrinter printer(dir);
         Program q{console, printer, dir};
         q.CurrentBreeder = p.CurrentBreeder;
         q.ColourTable = p.ColourTable;
         bool failed = false;
         device.onKey = [&](const Screen&) {
           if (ScreenShows(" Mensaje: ")) told = RowAt(11) + RowAt(12) + RowAt(13);
           failed |= ScreenShows("No se ha");
         };
         Keys({keys::Enter, keys::Enter, "1", keys::Enter, "x", "x"});
         try {
           PrintBlankCardSheets(q);
         } catch (const ScriptEnd&) {
         }
         return !failed;
       },
       "impresiones"},
      {"pedigree PDF",
       [this](std::string& told) {
         std::string out;
         return Tool({"pedigree", "12", "10", "1998", "-o", (dir / "cert.pdf").string()}, out,
                     &told) == 0;
       },
       "cert.pdf"},
      {"export",
       [this](std::string& told) {
         std::string out;
         return Tool({"export", (dir / "salida").string()}, out, &told) == 0;
       },
       "salida"},
  };
  for (const Output& o : outputs) {
    SCOPED_TRACE(o.name);
    Club();
    write_faults::Arm(0);
    std::string told;
    ASSERT_TRUE(o.make(told)) << told;
    Drain();
    const long writes = write_faults::Seen();
    EXPECT_GT(writes, 0);
    const fs::path made = dir / o.lands;
    ASSERT_TRUE(fs::exists(made));
    fs::remove_all(made);
    for (long n = 1; n <= writes; ++n) {
      for (bool shortWrite : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "write " << n << (shortWrite ? " short" : ""));
        Club();
        told.clear();
        write_faults::Arm(n, shortWrite);
        EXPECT_FALSE(o.make(told));
        write_faults::Arm(0);
        Drain();
        EXPECT_NE(told.find("lleno"), std::string::npos) << told;
        ExpectWholeRecords(o.name);
        // What is left of the output is whole: a kept print's exact text, and nothing else.
        std::error_code ec;
        if (fs::is_directory(made, ec) && std::string(o.lands) == "impresiones") {
          for (const auto& e : fs::directory_iterator(made))
            EXPECT_EQ(e.path().extension(), ".txt") << e.path();
        } else {
          EXPECT_FALSE(fs::exists(made, ec)) << made;
        }
        fs::remove_all(made, ec);
      }
    }
  }
  if (oldServer.empty())
    ::unsetenv("CUPS_SERVER");
  else
    ::setenv("CUPS_SERVER", oldServer.c_str(), 1);
}

// Run as an ordinary user (the suite's root drops to nobody for it), every screen that reads a
// file it may not read says so, and none takes it for a file without data.
TEST_F(Campaign, AnOrdinaryUserIsToldOfEveryFileItCannotRead) {
  struct Case {
    const char* name;
    std::string unreadable;
    std::vector<std::string> keys;
    std::function<void(Program&)> screen;
  };
  const std::vector<std::string> bird = {"12", keys::Enter, "10", keys::Enter, "1998", keys::Enter};
  std::vector<std::string> descendants = bird;
  descendants.insert(descendants.end(), {"1998", keys::Enter, "1999", keys::Enter});
  const std::vector<std::string> years = {"12",        keys::Enter, "1998",
                                          keys::Enter, "1998",      keys::Enter};
  std::vector<std::string> cards = years;
  cards.push_back("x");
  const std::vector<Case> cases = {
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
  fs::permissions(dir, fs::perms::all);  // nobody may enter, not read what is closed to it
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(out[0]);
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) _exit(2);
    std::string failures;
    for (const Case& c : cases) {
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
