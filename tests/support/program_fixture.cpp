#include "tests/support/program_fixture.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

fs::path MakeTempDir() {
  std::string templ = (fs::temp_directory_path() / "zorvel-test-XXXXXX").string();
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
  p.MonitorType = 2;
  BuildColourTable(p);
}

ProgramTest::~ProgramTest() {
  std::error_code ec;
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(dir, ec);
}

void ProgramTest::Keys(std::initializer_list<std::string> keys) {
  for (const std::string& k : keys) {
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
  return cp437::ToUtf8(console.screen().Text(row, column, length));
}

std::string ProgramTest::RowAt(int row) const {
  return TextAt(row, 1, kColumns);
}

bool ProgramTest::HasRole(int row, int column, int role) const {
  const Cell& c = CellAt(row, column);
  const ColourEntry& e = p.ColourTable.entries[role];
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

std::string ProgramTest::ReadFile(const std::string& name) const {
  std::ifstream in(dir / name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void ProgramTest::WriteFile(const std::string& name, const std::string& bytes) const {
  std::ofstream(dir / name, std::ios::binary) << bytes;
}

bool ProgramTest::Exists(const std::string& name) const {
  return fs::exists(dir / name);
}
