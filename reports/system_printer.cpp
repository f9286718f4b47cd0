/*
 * Hands a finished report to the lp command or saves it as a text file and a PDF.
 * SystemPrinter::End asks SpoolerCommand for a printer and runs it through RunCaptured; with no
 * printer, or when the command fails, the job goes to the folder instead. Begin must come first,
 * since it sets the name and the time that the saved files are called by. The job is emptied on
 * each way out of End, and an empty reply means there is nothing to tell the user.
 */
#include "reports/system_printer.h"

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

#include "data/record_file.h"
#include "reports/pdf_pages.h"
#include "shell/cp437.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPrintDir = "impresiones";

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // write may take only part of the bytes, so the loop goes on with the rest; a signal that
    // interrupts it is no failure.
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

std::string FirstLine(const std::string& text) {
  std::string line = text.substr(0, text.find('\n'));
  if (line.size() > 120) line.resize(120);
  return line;
}

}  // namespace

// Other control bytes become blanks, so the columns after them keep their place; line ends and
// form feeds pass through.
std::string JobUtf8(std::string_view stream) {
  std::string out;
  for (unsigned char b : stream) {
    if (b == '\r' || b == '\n' || b == '\f')
      out += static_cast<char>(b);
    else if (b < 32)
      out += ' ';
    else
      cp437::AppendUtf8(out, cp437::ToUnicode(b));
  }
  return out;
}

int RunCaptured(const std::vector<std::string>& argv, std::string_view input, std::string& output) {
  int in[2];
  if (::pipe2(in, O_CLOEXEC) != 0) return 127;
  // The output goes to a file and not a pipe: a command that filled a pipe while its input was
  // still being written would block both sides.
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
    // Reached only when the command could not be started. _exit leaves the parent's buffered
    // output and exit handlers alone.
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
        // A command ended by signal 15 gives 128 + 15 = 143, as a shell reports it.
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
  // The command wrote through the same open file, so the position stands after its output and must
  // go back to the start.
  std::rewind(out);
  output.clear();
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, out)) > 0) output.append(buffer, n);
  std::fclose(out);
  return status;
}

std::vector<std::string> SpoolerCommand() {
  // A printer named in the environment wins, and lpstat is then not asked.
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
  // Kept for the messages below: a refused job is still saved to the folder, and the user is told
  // both.
  std::string refusal;
  const std::vector<std::string> lp = SpoolerCommand();
  if (!lp.empty()) {
    std::string output;
    const int status = RunCaptured(lp, JobUtf8(job_), output);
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
  if (!fs::is_directory(folder, ec) && ::mkdir(folder.c_str(), 0700) != 0) {
    job_.clear();
    return refusal + Tx("No se ha podido guardar la impresión en ") + kPrintDir + ": " +
           ErrorReason(errno) + Tx(". No se ha impreso nada.");
  }
  char stamp[32];
  std::tm local{};
  localtime_r(&started_, &local);
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H%M%S", &local);
  std::string base = std::string(stamp) + "-" + report_;
  int fd = -1;
  // O_EXCL refuses an existing name, so an earlier job is not overwritten: a second one with the
  // same name and time gets "-2", and so on up to "-99". Another error ends the search at once.
  for (int n = 1; fd < 0 && n < 100; ++n) {
    const std::string name = n == 1 ? base : base + "-" + std::to_string(n);
    fd = ::open((folder / (name + ".txt")).c_str(),
                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0)
      base = name;
    else if (errno != EEXIST)
      break;
  }
  const std::string text = std::string(kPrintDir) + "/" + base + ".txt";
  const std::string pdf = std::string(kPrintDir) + "/" + base + ".pdf";
  bool written = fd >= 0 && WriteAll(fd, job_) && ::fsync(fd) == 0;
  // Saved at once, because close may change errno.
  int err = errno;
  if (fd >= 0 && ::close(fd) != 0 && written) {
    written = false;
    err = errno;
  }
  std::string pdfError;
  if (!written) {
    ::unlink((dir_ / text).c_str());
    job_.clear();
    return refusal + Tx("No se ha podido guardar la impresión: ") + ErrorReason(err) +
           Tx(". No se ha impreso nada.");
  }
  // The text file stays when the PDF fails, and the message names it.
  if (!WriteJobPdf(dir_ / pdf, job_, pdfError)) {
    ::unlink((dir_ / pdf).c_str());
    job_.clear();
    return refusal + Tx("No se ha podido crear el PDF (") + pdfError +
           Tx("); el texto de la impresión está en ") + text;
  }
  job_.clear();
  if (!refusal.empty()) return refusal + Tx("La impresión se ha guardado en ") + pdf;
  return Tx("No hay impresora configurada. La impresión está en ") + pdf;
}
