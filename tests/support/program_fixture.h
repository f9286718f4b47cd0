// A Program on a fresh temporary directory with a scripted device, and helpers to drive it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "data/breeder_file.h"
#include "data/pair_record.h"
#include "shell/console.h"
#include "shell/program.h"
#include "shell/screenkit.h"
#include "tests/support/scripted_device.h"
#include "text/cp437.h"

std::filesystem::path MakeTempDir();
// What a shell command prints on its standard output.
std::string CommandOutput(const std::string& command);

// Keeps every job's bytes.
class MemoryPrinter : public Printer {
 public:
  void Begin(const PrintJob& job) override {
    jobs.push_back({job.report, {}});
    begun.push_back(job);
  }
  void Write(std::string_view bytes) override { jobs.back().second += bytes; }
  std::string End(PrintProgress& progress) override {
    progress.Sending("prueba");
    return told;
  }
  void Cancel() override { jobs.pop_back(); }
  std::vector<std::pair<std::string, std::string>> jobs;  // report, bytes
  std::vector<PrintJob> begun;                            // as each job began
  std::string told;                                       // what End tells the user
};

class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest();
  ~ProgramTest() override;

  // Queues keys: each text is one key, except that plain texts of several characters are typed
  // one character at a time (UTF-8, converted to code page 437).
  void Keys(std::initializer_list<std::string> keys);
  void Type(const std::string& utf8);
  // Runs a screen until it returns or the script runs dry; true when it returned by itself.
  bool Run(const std::function<void(Program&)>& screen);

  // The screen as UTF-8, for readable expectations.
  std::string TextAt(int row, int column, int length) const;
  std::string RowAt(int row) const;
  const Cell& CellAt(int row, int column) const { return console.screen().At(row, column); }
  // True when the cell shows the colours of the role in the current table.
  bool HasRole(int row, int column, int role) const;
  // True when the text (UTF-8) stands anywhere on the screen, within one row.
  bool ScreenShows(const std::string& utf8) const;
  // FindBreeder on the test's directory into CurrentBreeder.
  FindResult Find(std::string_view number);

  // Runs "zorvel COMMAND --dir DIR ARGS" with the test's directory: its exit status, and what it
  // printed on standard output and standard error (UTF-8).
  int Tool(std::vector<std::string> args, std::string& out, std::string* err = nullptr);

  std::string ReadFile(const std::string& name) const;
  void WriteFile(const std::string& name, const std::string& bytes) const;
  // A season file of the pairs in order, and what follows them (a partial record, say).
  void WriteSeason(const std::string& name, const std::vector<PairRecord>& pairs,
                   const std::string& tail = "") const;
  bool Exists(const std::string& name) const;

  std::filesystem::path dir;
  ScriptedDevice device;
  Console console{device};
  MemoryPrinter printer;
  Program p{console, printer, {}};
};
