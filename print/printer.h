// Where the reports print: one report run is one job of code page 437 text, CR LF line ends and
// form feeds. The program holds one printer for its run; the tests hold one that keeps bytes.
#pragma once

#include <functional>
#include <string>
#include <string_view>

struct PrintJob {
  std::string report;  // a short name for the files a job is kept in ("fichas", "borrador")
  std::string title;   // what the print system shows of it, in UTF-8
  // The job's PDF when the report draws one of its own; without it, the text is laid out a
  // sheet to an A4 page. False, with the reason in Spanish, when it could not be drawn.
  std::function<bool(std::string& pdf, std::string& error)> drawPdf;
};

// What the screen shows while a job is on its way.
class PrintProgress {
 public:
  virtual ~PrintProgress() = default;
  // The job is being handed to the printer named (UTF-8), or, while the name is empty, the
  // printer is being looked for; either can take a few seconds.
  virtual void Sending(std::string_view printer) = 0;
  // So many bytes of the job are on their way; false when the user stops it.
  virtual bool Sent(size_t done, size_t total) {
    (void)done, (void)total;
    return true;
  }
};

class Printer {
 public:
  virtual ~Printer() = default;
  virtual void Begin(const PrintJob& job) = 0;
  virtual void Write(std::string_view bytes) = 0;
  // Ends the job. Returns what the user must be told (the printer that took it, or where the job
  // was kept and why), in code page 437; empty when there is nothing to tell.
  virtual std::string End(PrintProgress& progress) = 0;
  // Drops the job begun: nothing of it goes anywhere.
  virtual void Cancel() = 0;
};
