// The printer of a real run: the machine's print spooler when it has one, otherwise (or when
// the spooler refuses the job) the exact text and an A4 PDF in "impresiones/" of the data
// directory.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "print/printer.h"

class SystemPrinter : public Printer {
 public:
  explicit SystemPrinter(std::filesystem::path dir) : dir_(std::move(dir)) {}
  void Begin(std::string_view report) override;
  void Write(std::string_view bytes) override { job_ += bytes; }
  std::string End() override;
  void Cancel() override { job_.clear(); }

 private:
  std::filesystem::path dir_;
  std::string report_;
  std::string job_;
  std::time_t started_ = 0;
};

// The lp command line for the job: {"lp"} with "-d" and ZORVEL_PRINTER when that is set, or
// when lpstat names a default destination; empty when the machine has no spooler to use.
std::vector<std::string> SpoolerCommand();

// Runs a command (no shell) with input on its standard input, its output and errors captured;
// returns its exit status, 127 when it could not be started, -1 when it ran too long.
int RunCaptured(const std::vector<std::string>& argv, std::string_view input, std::string& output);
