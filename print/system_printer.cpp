#include "print/system_printer.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "io/error_reason.h"
#include "io/output_file.h"
#include "io/writes.h"
#include "print/job_pdf.h"
#include "print/print_system.h"
#include "text/cp437.h"

namespace fs = std::filesystem;

namespace {

// A job kept in impresiones/: its exact text and, when it could be drawn, its PDF.
struct KeptJob {
  fs::path text, pdf;      // empty when not kept
  std::string failure;     // why nothing could be kept (code page 437)
  std::string pdfFailure;  // why only the text was kept

  // Where the user finds it, or why it is nowhere.
  std::string Where() const {
    if (!failure.empty())
      return Tx("No se ha podido guardar la impresión: ") + failure +
             Tx(". No se ha impreso nada.");
    const fs::path& shown = pdf.empty() ? text : pdf;
    return (pdfFailure.empty() ? std::string()
                               : Tx("No se ha podido guardar el PDF: ") + pdfFailure + ". ") +
           Tx(pdf.empty() ? "El texto de la impresión está en " : "La impresión está en ") +
           kPrintFolder + "/" + shown.filename().string();
  }
  void Remove() const {
    for (const fs::path& f : {text, pdf})
      if (!f.empty()) RemoveFile(f);
  }
};

// The text and the PDF under the first free name of the job's start: "20261224-085144-fichas".
KeptJob Keep(const fs::path& dir, std::time_t started, const std::string& report,
             const std::string& text, const std::string* pdf) {
  KeptJob kept;
  const fs::path folder = dir / kPrintFolder;
  std::error_code ec;
  // Kept inside the data folder only: a link there could lead anywhere.
  if (fs::is_symlink(folder, ec)) {
    kept.failure = Tx(std::string(kPrintFolder) +
                      " es un enlace simbólico, no una carpeta de los "
                      "datos");
    return kept;
  }
  if (!fs::is_directory(folder, ec) && !MakeFolder(folder, 0700)) {
    kept.failure = ErrorReason(errno);
    return kept;
  }
  char stamp[32];
  std::tm local{};
  localtime_r(&started, &local);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string stem = std::string(stamp) + "-" + report;
  OutputFile textFile(folder / (stem + ".txt"));
  textFile.Write(text);
  std::string base;
  for (int n = 1; n <= 9 && base.empty(); ++n) {
    const std::string name = n == 1 ? stem : stem + "-" + std::to_string(n);
    if (textFile.CommitAs(folder / (name + ".txt"), false))
      base = name;
    else if (textFile.Error() != EEXIST)
      break;
  }
  if (base.empty()) {
    kept.failure = textFile.Reason();
    return kept;
  }
  kept.text = folder / (base + ".txt");
  if (pdf) {
    OutputFile pdfFile(folder / (base + ".pdf"));
    if (pdfFile.Write(*pdf) && pdfFile.Commit(false))
      kept.pdf = folder / (base + ".pdf");
    else
      kept.pdfFailure = pdfFile.Reason();
  }
  return kept;
}

std::string Sheets(size_t n) {
  return std::to_string(n) + (n == 1 ? " hoja" : " hojas");
}

}  // namespace

void SystemPrinter::Begin(const PrintJob& job) {
  job_ = job;
  text_.clear();
  started_ = std::time(nullptr);
}

std::string SystemPrinter::End(PrintProgress& progress) {
  if (text_.empty()) return {};  // nothing printed: nothing to send
  const std::string text = std::move(text_);
  text_.clear();
  std::string pdf, pdfError;
  const bool pdfMade = job_.drawPdf ? job_.drawPdf(pdf, pdfError) : MakeJobPdf(text, pdf, pdfError);
  // Kept before anything is asked of the print system, so that a hang-up on the way leaves it
  // in impresiones/.
  const KeptJob kept = Keep(dir_, started_, job_.report, text, pdfMade ? &pdf : nullptr);
  const char* named = std::getenv("ZORVEL_PRINTER");
  progress.Sending("");
  const PrintDestination destination = FindPrintDestination(named ? named : "");
  const std::string printer = cp437::FromUtf8(destination.name);
  std::string why;
  if (!destination.found) {
    why = destination.problem.empty() ? Tx("No hay impresora configurada. ")
                                      : Tx("No se ha impreso: ") + destination.problem + ". ";
  } else if (!destination.problem.empty()) {
    why = Tx("No se ha impreso: ") + destination.problem + ". ";
  } else {
    const char* format = std::getenv("ZORVEL_PRINT_FORMAT");
    const bool asText = destination.raw || (format && std::string(format) == "texto");
    if (!asText && !pdfMade) {
      why = Tx("No se ha podido crear el PDF (") + pdfError + Tx("); no se ha impreso. ");
    } else {
      progress.Sending(destination.name);
      const PrintSubmission sent =
          SubmitPrintJob(destination, job_.title, asText ? text : pdf, !asText,
                         [&](size_t done, size_t total) { return progress.Sent(done, total); });
      if (sent.accepted) {
        kept.Remove();
        return Tx("Enviado a la impresora ") + printer + " (trabajo " + std::to_string(sent.jobId) +
               "): " + Sheets(JobSheets(text).size()) + ".";
      }
      why = Tx("La impresora ") + printer + Tx(" no ha aceptado el trabajo: ") + sent.reason + ". ";
    }
  }
  return why + kept.Where();
}
