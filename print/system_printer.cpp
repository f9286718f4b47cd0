#include "print/system_printer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "io/error_reason.h"
#include "io/output_file.h"
#include "io/writes.h"
#include "print/job_pdf.h"
#include "text/cp437.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPrintDir = "impresiones";

std::string FirstLine(const std::string& text) {
  std::string line = text.substr(0, text.find('\n'));
  if (line.size() > 120) line.resize(120);
  return line;
}

}  // namespace

int RunCaptured(const std::vector<std::string>& argv, std::string_view input, std::string& output) {
  int in[2];
  if (::pipe2(in, O_CLOEXEC) != 0) return 127;
  FILE* out = std::tmpfile();
  if (!out) {
    ::close(in[0]);
    ::close(in[1]);
    return 127;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in[0], STDIN_FILENO);
    ::dup2(fileno(out), STDOUT_FILENO);
    ::dup2(fileno(out), STDERR_FILENO);
    ::signal(SIGXFSZ, SIG_DFL);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    _exit(127);
  }
  ::close(in[0]);
  if (pid > 0) {
    // A command that stops reading must not end zorvel with SIGPIPE.
    struct sigaction ignore {
    }, old{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &old);
    WriteAll(in[1], input);
    ::sigaction(SIGPIPE, &old, nullptr);
  }
  ::close(in[1]);
  int status = 127;
  if (pid > 0) {
    // Waits without spinning; a spooler that hangs is given up after 30 s.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (true) {
      pid_t r = ::waitpid(pid, &status, WNOHANG);
      if (r == pid) {
        status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        break;
      }
      if (r < 0 && errno != EINTR) {
        status = 127;
        break;
      }
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        status = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  std::rewind(out);
  output.clear();
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, out)) > 0) output.append(buffer, n);
  std::fclose(out);
  return status;
}

std::vector<std::string> SpoolerCommand() {
  const char* named = std::getenv("ZORVEL_PRINTER");
  if (named && *named) return {"lp", "-d", named};
  std::string output;
  if (RunCaptured({"lpstat", "-d"}, "", output) != 0) return {};
  // "system default destination: NAME"; without a default, lpstat says there is none.
  const size_t colon = output.find(':');
  if (output.find("default destination") == std::string::npos || colon == std::string::npos)
    return {};
  std::string name = output.substr(colon + 1);
  name.erase(0, name.find_first_not_of(" \t"));
  name.erase(name.find_last_not_of(" \t\r\n") + 1);
  if (name.empty()) return {};
  return {"lp", "-d", name};
}

void SystemPrinter::Begin(std::string_view report) {
  report_ = report;
  job_.clear();
  started_ = std::time(nullptr);
}

std::string SystemPrinter::End() {
  if (job_.empty()) return {};  // nothing printed: nothing to send
  std::string refusal;
  const std::vector<std::string> lp = SpoolerCommand();
  if (!lp.empty()) {
    std::string output;
    const int status = RunCaptured(lp, cp437::ToUtf8(job_), output);
    if (status == 0) {
      job_.clear();
      return {};
    }
    refusal = Tx("La impresora no ha aceptado el trabajo") +
              (output.empty() ? std::string() : " (" + cp437::FromUtf8(FirstLine(output)) + ")") +
              ". ";
  }
  // The job as a file: the exact stream and an A4 PDF beside it.
  const fs::path folder = dir_ / kPrintDir;
  std::error_code ec;
  if (!fs::is_directory(folder, ec) && !MakeFolder(folder, 0700)) {
    job_.clear();
    return refusal + Tx("No se ha podido guardar la impresión en ") + kPrintDir + ": " +
           ErrorReason(errno) + Tx(". No se ha impreso nada.");
  }
  char stamp[32];
  std::tm local{};
  localtime_r(&started_, &local);
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H%M%S", &local);
  const std::string stem = std::string(stamp) + "-" + report_;
  std::string pdfBytes, pdfError;
  const bool pdfMade = MakeJobPdf(job_, pdfBytes, pdfError);
  OutputFile text(folder / (stem + ".txt"));
  OutputFile pdf(folder / (stem + ".pdf"));
  text.Write(job_);
  if (pdfMade) pdf.Write(pdfBytes);
  job_.clear();
  // The first free name of the text takes the PDF with it.
  std::string base;
  for (int n = 1; n < 100 && base.empty(); ++n) {
    const std::string name = n == 1 ? stem : stem + "-" + std::to_string(n);
    if (text.CommitAs(folder / (name + ".txt"), false))
      base = name;
    else if (text.Error() != EEXIST)
      break;
  }
  if (base.empty()) {
    return refusal + Tx("No se ha podido guardar la impresión: ") + text.Reason() +
           Tx(". No se ha impreso nada.");
  }
  const std::string textName = std::string(kPrintDir) + "/" + base + ".txt";
  const std::string pdfName = std::string(kPrintDir) + "/" + base + ".pdf";
  if (!pdfMade || !pdf.CommitAs(folder / (base + ".pdf"), false)) {
    return refusal + Tx("No se ha podido crear el PDF (") + (pdfMade ? pdf.Reason() : pdfError) +
           Tx("); el texto de la impresión está en ") + textName;
  }
  if (!refusal.empty()) return refusal + Tx("La impresión se ha guardado en ") + pdfName;
  return Tx("No hay impresora configurada. La impresión está en ") + pdfName;
}
