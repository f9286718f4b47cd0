// The printer of a real run: a printer of the machine's print system when it has one (the PDF
// we draw, or the exact text for a raw queue), otherwise, or when the printer does not take the
// job, the exact text and its PDF kept in "impresiones/" of the data directory.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>

#include "print/printer.h"

class SystemPrinter : public Printer {
 public:
  explicit SystemPrinter(std::filesystem::path dir) : dir_(std::move(dir)) {}
  void Begin(const PrintJob& job) override;
  void Write(std::string_view bytes) override { text_ += bytes; }
  std::string End(PrintProgress& progress) override;
  void Cancel() override { text_.clear(); }

 private:
  std::filesystem::path dir_;
  PrintJob job_;
  std::string text_;
  std::time_t started_ = 0;
};

// The folder of the data directory where jobs are kept.
constexpr const char* kPrintFolder = "impresiones";
