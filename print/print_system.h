// The machine's print system, spoken to through its own library (libcups): never by running
// its commands and reading their words, which change with the language. Every wait on it is
// bounded, so a print system that does not answer never freezes the program.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// How long one step (connecting, one request, one block of the document) may wait.
constexpr int kPrintSystemWaitMs = 5000;

struct PrintDestination {
  bool found = false;
  std::string name;  // UTF-8, as the print system calls it ("PDF", "oficina/borrador")
  bool raw = false;  // a raw queue: the exact text goes to it, not our PDF
  bool stopped = false;
  bool accepting = true;
  std::string problem;  // why nothing can be sent, in Spanish (code page 437); empty when it can
};

// The printer a job goes to: the one named (ZORVEL_PRINTER, "name" or "name/instance") or, when
// none is named, the default the print system gives (the user's lpoptions, LPDEST, PRINTER).
// Not found, with no problem told, when the machine has no printer to use.
PrintDestination FindPrintDestination(std::string_view named);

struct PrintSubmission {
  bool accepted = false;
  int jobId = 0;
  std::string reason;  // why it was not accepted, in Spanish (code page 437)
  bool stopped = false, tooSlow = false;
};

// Sends one document as one job under a title (UTF-8): a PDF, or the exact bytes for a raw
// printer.
// The whole transfer is bounded too: a few seconds and the time its size takes at a slow
// printer's pace. sent is told of every block on its way, and stops the job when it says false.
PrintSubmission SubmitPrintJob(const PrintDestination& destination, std::string_view title,
                               std::string_view document, bool pdf,
                               const std::function<bool(size_t, size_t)>& sent = {});
// The longest a document of so many bytes may take on its way, in milliseconds.
long TransferBoundMs(size_t bytes);
// A document handed on in blocks through write (false: the connection failed), within boundMs;
// sent is told before each block and stops the transfer when it says false.
enum class Transfer { Done, Failed, Stopped, TooSlow };
Transfer SendInBlocks(std::string_view document,
                      const std::function<bool(const char*, size_t)>& write,
                      const std::function<bool(size_t, size_t)>& sent, long boundMs);
