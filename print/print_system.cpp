/*
 * Finds a printer and hands it a document through libcups, whose functions are looked up at run
 * time, so a machine without the library simply has no print system. FindPrintDestination and
 * SubmitPrintJob each open a Connection of their own, and the second looks the destination up
 * again by the name the first returned. A job is created, its document started, written by
 * SendInBlocks and finished, in that order; a failure after the creation cancels it. Printer names
 * stay in UTF-8, while problems and reasons are told in code page 437.
 */
#include "print/print_system.h"

#include <cups/cups.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "print/run_time_library.h"
#include "text/cp437.h"

namespace {

// The print system's calls, taken from its library when a connection is first made (see
// RunTimeLibrary).
struct CupsCalls {
  // Null until Load fills them. decltype takes each signature from the header without needing the
  // function itself at link time.
  decltype(&::cupsCancelDestJob) cupsCancelDestJob = nullptr;
  decltype(&::cupsCopyDestInfo) cupsCopyDestInfo = nullptr;
  decltype(&::cupsCreateDestJob) cupsCreateDestJob = nullptr;
  decltype(&::cupsEncryption) cupsEncryption = nullptr;
  decltype(&::cupsFinishDestDocument) cupsFinishDestDocument = nullptr;
  decltype(&::cupsFreeDestInfo) cupsFreeDestInfo = nullptr;
  decltype(&::cupsFreeDests) cupsFreeDests = nullptr;
  decltype(&::cupsGetNamedDest) cupsGetNamedDest = nullptr;
  decltype(&::cupsGetOption) cupsGetOption = nullptr;
  decltype(&::cupsLastError) cupsLastError = nullptr;
  decltype(&::cupsServer) cupsServer = nullptr;
  decltype(&::cupsSetServer) cupsSetServer = nullptr;
  decltype(&::cupsStartDestDocument) cupsStartDestDocument = nullptr;
  decltype(&::cupsWriteRequestData) cupsWriteRequestData = nullptr;
  decltype(&::httpClose) httpClose = nullptr;
  decltype(&::httpConnect2) httpConnect2 = nullptr;
  decltype(&::httpSetTimeout) httpSetTimeout = nullptr;
  decltype(&::ippPort) ippPort = nullptr;
  // Stops at the first function missing and leaves the later ones null, so nothing here may be
  // called unless this returned true.
  bool Load(const RunTimeLibrary& lib) {
    return lib.Take(cupsCancelDestJob, "cupsCancelDestJob") &&
           lib.Take(cupsCopyDestInfo, "cupsCopyDestInfo") &&
           lib.Take(cupsCreateDestJob, "cupsCreateDestJob") &&
           lib.Take(cupsEncryption, "cupsEncryption") &&
           lib.Take(cupsFinishDestDocument, "cupsFinishDestDocument") &&
           lib.Take(cupsFreeDestInfo, "cupsFreeDestInfo") &&
           lib.Take(cupsFreeDests, "cupsFreeDests") &&
           lib.Take(cupsGetNamedDest, "cupsGetNamedDest") &&
           lib.Take(cupsGetOption, "cupsGetOption") && lib.Take(cupsLastError, "cupsLastError") &&
           lib.Take(cupsServer, "cupsServer") && lib.Take(cupsSetServer, "cupsSetServer") &&
           lib.Take(cupsStartDestDocument, "cupsStartDestDocument") &&
           lib.Take(cupsWriteRequestData, "cupsWriteRequestData") &&
           lib.Take(httpClose, "httpClose") && lib.Take(httpConnect2, "httpConnect2") &&
           lib.Take(httpSetTimeout, "httpSetTimeout") && lib.Take(ippPort, "ippPort");
  }
};

// A timeout of any step ends the request, and is remembered: the caller keeps the job.
int GiveUp(http_t*, void* timedOut) {
  *static_cast<bool*>(timedOut) = true;
  // Zero tells the library to give the request up; any other value would make it wait for another
  // period.
  return 0;
}

// One connection to the print system, each step bounded.
class Connection {
 public:
  Connection() {
    if (!c.Load(library_)) return;  // no print system's library: no print system
    c.cupsSetServer(nullptr);  // the settings as they are now, not as the library first read them
    // The 1 asks for a blocking connection: later calls wait for their answer, and GiveUp ends
    // those waits. Connecting has its own limit in kPrintSystemWaitMs; when it fails, http_ stays
    // null and timedOut_ false.
    http_ = c.httpConnect2(c.cupsServer(), c.ippPort(), nullptr, AF_UNSPEC, c.cupsEncryption(), 1,
                           kPrintSystemWaitMs, nullptr);
    // The library wants seconds, so 5000 ms becomes 5.0. It keeps the address of timedOut_, which
    // is one reason why a Connection must not be copied.
    if (http_) c.httpSetTimeout(http_, kPrintSystemWaitMs / 1000.0, GiveUp, &timedOut_);
  }
  ~Connection() {
    // An open http_ means Load succeeded, so httpClose is set here.
    if (http_) c.httpClose(http_);
  }
  // To be used only when get() is not null, which also proves that the functions were loaded.
  CupsCalls c;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  http_t* get() const { return http_; }
  // Some step waited its whole time without an answer.
  bool TimedOut() const { return timedOut_; }

 private:
  RunTimeLibrary library_{"libcups.so.2"};
  http_t* http_ = nullptr;
  bool timedOut_ = false;
};

// The destination of a name ("name" or "name/instance"), or the default for an empty one.
cups_dest_t* GetDestination(const CupsCalls& c, http_t* http, std::string_view named) {
  // Null for both name and instance asks for the user's default. The caller owns whatever
  // destination comes back and frees it with cupsFreeDests(1, dest).
  if (named.empty()) return c.cupsGetNamedDest(http, nullptr, nullptr);
  const std::string text(named);
  const size_t slash = text.find('/');
  // "oficina/borrador" has its slash at 7 and gives "oficina" and "borrador". Without a slash,
  // npos makes substr take the whole text.
  const std::string name = text.substr(0, slash);
  const std::string instance = slash == std::string::npos ? "" : text.substr(slash + 1);
  // An empty instance, as in "PDF" or "PDF/", must go as null, which means the printer's plain
  // entry.
  return c.cupsGetNamedDest(http, name.c_str(), instance.empty() ? nullptr : instance.c_str());
}

// An option the destination lacks reads as "", so callers can compare the result without testing
// for null.
std::string Option(const CupsCalls& c, const cups_dest_t* dest, const char* name) {
  const char* value = c.cupsGetOption(name, dest->num_options, dest->options);
  return value ? value : "";
}

// The print system's answer told in Spanish.
std::string Refusal(ipp_status_t status) {
  // Each text is a clause without capital or full stop, because it is set inside a longer
  // sentence.
  switch (status) {
    case IPP_STATUS_ERROR_NOT_FOUND:
      return Tx("la impresora no existe");
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED:
      return Tx("no hay permiso para imprimir en ella");
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
      return Tx("no acepta trabajos");
    case IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED:
      return Tx("no acepta este tipo de documento");
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
    case IPP_STATUS_ERROR_BUSY:
    case IPP_STATUS_ERROR_TEMPORARY:
      return Tx("el sistema de impresión no está disponible ahora");
    case IPP_STATUS_ERROR_INTERNAL:  // how the library tells a lost or silent connection
      return Tx("el sistema de impresión no contesta");
    default:
      return Tx("el sistema de impresión ha rechazado el trabajo");
  }
}

}  // namespace

PrintDestination FindPrintDestination(std::string_view named) {
  PrintDestination out;
  Connection connection;
  if (!connection.get()) {
    // No print system to talk to: a machine without printers, unless one was asked for.
    if (!named.empty()) out.problem = Tx("el sistema de impresión no está disponible");
    return out;
  }
  const CupsCalls& c = connection.c;
  cups_dest_t* dest = GetDestination(c, connection.get(), named);
  if (!dest) {
    // Read before any other request, since the library remembers only the last status.
    const ipp_status_t status = c.cupsLastError();
    // Silence is told even when no printer was named. A missing default, in contrast, leaves
    // problem empty, which the caller tells as no printer being configured.
    if (connection.TimedOut() || status == IPP_STATUS_ERROR_INTERNAL ||
        status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)
      out.problem = Tx("el sistema de impresión no contesta");
    else if (!named.empty())
      out.problem = Tx("la impresora ") + cp437::FromUtf8(std::string(named)) + Tx(" no existe");
    return out;
  }
  out.found = true;
  out.name = dest->name;
  if (dest->instance) out.name += std::string("/") + dest->instance;
  // Options come as text, hence the comparisons with strings. When one is missing, the printer
  // counts as not raw, not stopped and accepting jobs.
  out.raw = Option(c, dest, "printer-make-and-model") == "Local Raw Printer";
  out.stopped = Option(c, dest, "printer-state") == "5";
  out.accepting = Option(c, dest, "printer-is-accepting-jobs") != "false";
  const std::string shown = cp437::FromUtf8(out.name);
  // Being stopped is told first when both hold. Either way found stays true, and a problem that is
  // not empty is what keeps the caller from sending.
  if (out.stopped)
    out.problem = Tx("la impresora ") + shown + Tx(" está detenida");
  else if (!out.accepting)
    out.problem = Tx("la impresora ") + shown + Tx(" no acepta trabajos");
  c.cupsFreeDests(1, dest);
  return out;
}

Transfer SendInBlocks(std::string_view document,
                      const std::function<bool(const char*, size_t)>& write,
                      const std::function<bool(size_t, size_t)>& sent, long boundMs) {
  // Blocks of 16384 bytes: a document of 40000 goes in three, at 0, 16384 and 32768, the last with
  // 7232 bytes. An empty document writes nothing and is Done.
  constexpr size_t kBlock = 1 << 14;
  const auto started = std::chrono::steady_clock::now();
  const auto bound = std::chrono::milliseconds(boundMs);
  for (size_t at = 0; at < document.size(); at += kBlock) {
    // Told the bytes already handed on, so the first call says 0 and none says the full size.
    if (sent && !sent(at, document.size())) return Transfer::Stopped;
    // Looked at only between blocks: a write under way is not cut short here, but by the
    // connection's own timeout. The steady clock keeps a change of the system's time out of the
    // sum.
    if (std::chrono::steady_clock::now() - started > bound) return Transfer::TooSlow;
    if (!write(document.data() + at, std::min(kBlock, document.size() - at)))
      return Transfer::Failed;
  }
  return Transfer::Done;
}

// Sixteen bytes for each millisecond, on top of the fixed part: 1,600,000 bytes give 10000 +
// 100000 = 110000 ms.
long TransferBoundMs(size_t bytes) {
  // 16 KB a second is slower than any printer that works; 10 seconds for the smallest job.
  return 10000 + static_cast<long>(bytes / 16);
}

PrintSubmission SubmitPrintJob(const PrintDestination& destination, std::string_view title,
                               std::string_view document, bool pdf,
                               const std::function<bool(size_t, size_t)>& onSent) {
  PrintSubmission out;
  Connection connection;
  http_t* http = connection.get();
  if (!http) {
    out.reason = Tx("el sistema de impresión no está disponible");
    return out;
  }
  const CupsCalls& c = connection.c;
  // Only the name of the destination is used; whether it is stopped or refuses jobs must have been
  // checked by the caller.
  cups_dest_t* dest = GetDestination(c, http, destination.name);
  if (!dest) {
    out.reason = Refusal(c.cupsLastError());
    return out;
  }
  cups_dinfo_t* info = c.cupsCopyDestInfo(http, dest);
  const std::string name(title);
  int job = 0;
  // Without info no job is created and job stays 0, so the block below is skipped whatever the
  // last status says.
  ipp_status_t status = info ? c.cupsCreateDestJob(http, dest, info, &job, name.c_str(), 0, nullptr)
                             : c.cupsLastError();
  // IPP's success codes run up to OK_CONFLICTING, so a greater status is a failure.
  if (status <= IPP_STATUS_OK_CONFLICTING && job > 0) {
    const char* format = pdf ? CUPS_FORMAT_PDF : CUPS_FORMAT_RAW;
    // The 1 marks this as the job's last document. CONTINUE means that the print system is ready
    // for the bytes.
    bool sent = c.cupsStartDestDocument(http, dest, info, job, name.c_str(), format, 0, nullptr,
                                        1) == HTTP_STATUS_CONTINUE;
    if (sent) {
      const Transfer t = SendInBlocks(
          document,
          [&](const char* bytes, size_t n) {
            return c.cupsWriteRequestData(http, bytes, n) == HTTP_STATUS_CONTINUE;
          },
          onSent, TransferBoundMs(document.size()));
      sent = t == Transfer::Done;
      out.stopped = t == Transfer::Stopped;
      out.tooSlow = t == Transfer::TooSlow;
    }
    // Finishing a document cut short would let it print, so it is finished only when every block
    // went out. Any other end is given an error status, which leads to the cancelling below.
    status = sent ? c.cupsFinishDestDocument(http, dest, info) : IPP_STATUS_ERROR_INTERNAL;
    if (status <= IPP_STATUS_OK_CONFLICTING) {
      out.accepted = true;
      out.jobId = job;
    } else {
      c.cupsCancelDestJob(http, dest, job);  // nothing half sent stays in the queue
    }
  }
  // The most precise cause goes first: after a stop or a slow transfer, status holds only the
  // general error set above.
  if (!out.accepted)
    out.reason = out.stopped   ? Tx("lo has parado tú")
                 : out.tooSlow ? Tx("el sistema de impresión lo recibe demasiado despacio")
                 : connection.TimedOut() ? Tx("el sistema de impresión no contesta")
                                         : Refusal(status);
  if (info) c.cupsFreeDestInfo(info);
  c.cupsFreeDests(1, dest);
  return out;
}
