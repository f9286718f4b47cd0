/*
 * Implements the fixture that lets a test run screens and tool commands on a temporary directory
 * of its own. Keys go into the scripted device, a screen function runs until it returns or the
 * script is empty, and the console's screen is then read back as UTF-8. Tool commands bypass the
 * console: their output is captured from the standard streams. The destructor removes the
 * directory with all the files a test wrote.
 */
#include "tests/support/program_fixture.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "tools/commands.h"

namespace fs = std::filesystem;

fs::path MakeTempDir() {
  std::string templ = (fs::temp_directory_path() / "zorvel-test-XXXXXX").string();
  // mkdtemp writes the final name over the X's in templ and returns a pointer into it, so the path
  // is copied out before templ goes.
  char* made = mkdtemp(templ.data());
  if (!made) throw std::runtime_error("mkdtemp failed");
  return fs::path(made);
}

std::string CommandOutput(const std::string& command) {
  std::string out;
  if (FILE* f = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    ::pclose(f);
  }
  return out;
}

ProgramTest::ProgramTest() : dir(MakeTempDir()) {
  p.dir = dir;
  // Set before BuildColourTable, which picks its colours by it.
  p.MonitorType = 2;
  BuildColourTable(p);
}

ProgramTest::~ProgramTest() {
  std::error_code ec;
  // A test may have taken write permission away, and then remove_all would fail. The error_code
  // overloads keep the destructor from throwing.
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(dir, ec);
}

void ProgramTest::Keys(std::initializer_list<std::string> keys) {
  for (const std::string& k : keys) {
    // A key code that starts with a zero byte is one key and stays whole. A lone "ñ" is two bytes
    // in UTF-8, so it goes through Type and arrives as one byte.
    if (k.size() > 1 && k[0] != '\0') {
      Type(k);
    } else {
      device.Push(k);
    }
  }
}

void ProgramTest::Type(const std::string& utf8) {
  for (char c : Tx(utf8)) device.Push(std::string(1, c));
}

bool ProgramTest::Run(const std::function<void(Program&)>& screen) {
  try {
    screen(p);
    return true;
  } catch (const ScriptEnd&) {
    return false;
  }
}

std::string ProgramTest::TextAt(int row, int column, int length) const {
  // length counts cells; the UTF-8 result can have more bytes, three for a "╔".
  return cp437::ToUtf8(console.screen().Text(row, column, length));
}

std::string ProgramTest::RowAt(int row) const {
  return TextAt(row, 1, kColumns);
}

bool ProgramTest::HasRole(int row, int column, int role) const {
  const Cell& c = CellAt(row, column);
  const ColourEntry& e = p.ColourTable.entries[role];
  // Cells keep three bits of background, so the table's entry is masked: 11 matches a cell with 3.
  return c.fg == e.fg && c.bg == (e.bg & 7);
}

bool ProgramTest::ScreenShows(const std::string& utf8) const {
  for (int r = 1; r <= kRows; ++r)
    if (RowAt(r).find(utf8) != std::string::npos) return true;
  return false;
}

FindResult ProgramTest::Find(std::string_view number) {
  std::string error;
  return FindBreeder(dir, number, p.CurrentBreeder, error);
}

int ProgramTest::Tool(std::vector<std::string> args, std::string& out, std::string* err) {
  // The directory goes right behind the command: {"portadores", "bruno"} becomes zorvel portadores
  // --dir DIR bruno.
  args.insert(args.begin() + (args.empty() ? 0 : 1), {"--dir", dir.string()});
  args.insert(args.begin(), "zorvel");
  std::vector<char*> argv;
  // argv points into the strings of args, so args must not change from here on.
  for (std::string& a : args) argv.push_back(a.data());
  int status = -1;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  const bool tool = RunToolCommand(static_cast<int>(argv.size()), argv.data(), status);
  out = ::testing::internal::GetCapturedStdout();
  // Fetched even when the caller passes no err, because the capture has to end before the next one
  // can start.
  const std::string errors = ::testing::internal::GetCapturedStderr();
  if (err) *err = errors;
  // Checked after both captures have ended, so that a failure message reaches the real output.
  EXPECT_TRUE(tool);
  return status;
}

std::string ProgramTest::ReadFile(const std::string& name) const {
  std::ifstream in(dir / name, std::ios::binary);
  // A file that is missing or cannot be opened reads as an empty string.
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void ProgramTest::WriteFile(const std::string& name, const std::string& bytes) const {
  std::ofstream(dir / name, std::ios::binary) << bytes;
}

void ProgramTest::WriteSeason(const std::string& name, const std::vector<PairRecord>& pairs,
                              const std::string& tail) const {
  std::string bytes(reinterpret_cast<const char*>(pairs.data()), pairs.size() * sizeof(PairRecord));
  WriteFile(name, bytes + tail);
}

bool ProgramTest::Exists(const std::string& name) const {
  return fs::exists(dir / name);
}
