// Where the reports print: one report run is one job of code page 437 text, CR LF line ends and
// form feeds. The program holds one printer for its run; the tests hold one that keeps bytes.
#pragma once

#include <string>
#include <string_view>

class Printer {
 public:
  virtual ~Printer() = default;
  // Starts a job; report is a short name for what prints ("fichas", "borrador").
  virtual void Begin(std::string_view report) = 0;
  virtual void Write(std::string_view bytes) = 0;
  // Ends the job. Returns what the user must be told (where the job went when it did not go to
  // a printer, or why it failed), in code page 437; empty when there is nothing to tell.
  virtual std::string End() = 0;
  // Drops the job begun: nothing of it goes anywhere.
  virtual void Cancel() = 0;
};
