#include "print/system_printer.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <thread>
#include <vector>

#include "print/job_pdf.h"
#include "print/print_system.h"
#include "tests/support/program_fixture.h"
#include "text/cp437.h"

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs of blanks made one, so that texts laid out by a PDF reader can be compared.
std::string Squeezed(const std::string& text) {
  std::string out;
  for (char c : text)
    if (!(c == ' ' && !out.empty() && (out.back() == ' ' || out.back() == '\n'))) out += c;
  for (size_t at; (at = out.find(" \n")) != std::string::npos;) out.erase(at, 1);
  return out;
}

// Two sheets in code page 437, as a report writes them.
std::string Job() {
  return Tx("        Criador: 12          Año:  1998 \r\n\r\n        --- MACHO ---\r\n\f\r\n") +
         Tx("        Procedencia: Juan Pérez\r\n\f\r\n");
}

}  // namespace

// A print system of our own choosing: none at all, or one that never answers.
class PrinterRouting : public ::testing::Test {
 protected:
  PrinterRouting() : data(MakeTempDir()) {
    const char* server = std::getenv("CUPS_SERVER");
    oldServer = server ? server : "";
    ::setenv("CUPS_SERVER", (data / "no-such.sock").c_str(), 1);
    ::unsetenv("ZORVEL_PRINTER");
  }
  ~PrinterRouting() override {
    if (oldServer.empty())
      ::unsetenv("CUPS_SERVER");
    else
      ::setenv("CUPS_SERVER", oldServer.c_str(), 1);
    ::unsetenv("ZORVEL_PRINTER");
    if (silent >= 0) ::close(silent);
    fs::remove_all(data);
  }
  // A print system that takes the connection and then says nothing.
  void SilentPrintSystem() {
    const fs::path socketPath = data / "silent.sock";
    silent = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(silent, 8), 0);
    ::setenv("CUPS_SERVER", socketPath.c_str(), 1);
  }
  std::vector<fs::path> Printed() const {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(data / "impresiones", ec)) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
  }
  struct Watch : PrintProgress {
    void Sending(std::string_view printer) override {
      if (!printer.empty()) sentTo = printer;
    }
    std::string sentTo = "-";
  };
  std::string Print(const std::string& job) {
    SystemPrinter printer(data);
    printer.Begin({"fichas", "ZORVEL: prueba", {}});
    printer.Write(job);
    return cp437::ToUtf8(printer.End(watch));
  }
  fs::path data;
  std::string oldServer;
  int silent = -1;
  Watch watch;
};

// impresiones/ as a link out of the data folder is never followed: told, nothing written there.
TEST_F(PrinterRouting, AJobIsNeverKeptThroughALink) {
  const fs::path elsewhere = MakeTempDir();
  fs::create_directory_symlink(elsewhere, data / "impresiones");
  const std::string told = Print(Job());
  EXPECT_NE(told.find("impresiones es un enlace simbólico"), std::string::npos) << told;
  EXPECT_TRUE(fs::is_empty(elsewhere));
  fs::remove_all(elsewhere);
}

TEST_F(PrinterRouting, WithoutAPrintSystemTheExactTextAndAnA4PdfPageASheetAreKept) {
  const std::string told = Print(Job());
  EXPECT_EQ(watch.sentTo, "-");  // nothing was sent anywhere
  const auto files = Printed();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].extension(), ".pdf");
  EXPECT_EQ(files[1].extension(), ".txt");
  EXPECT_EQ(files[0].stem(), files[1].stem());
  EXPECT_EQ(told, "No hay impresora configurada. La impresión está en impresiones/" +
                      files[0].filename().string());
  EXPECT_LE(files[0].filename().string().size(), 30u) << "it fits a line of the message box";
  EXPECT_EQ(Slurp(files[1]), Job());
  struct stat st {};
  ASSERT_EQ(::stat(files[1].c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const std::string info = CommandOutput("pdfinfo '" + files[0].string() + "'");
  EXPECT_NE(Squeezed(info).find("Pages: 2\n"), std::string::npos) << info;
  EXPECT_NE(info.find("595.28 x 841.89 pts (A4)"), std::string::npos) << info;
  // The layout keeps the lines; only the width of blank runs is approximate.
  const std::string text =
      Squeezed(CommandOutput("pdftotext -layout '" + files[0].string() + "' -"));
  EXPECT_NE(text.find("Criador: 12 Año: 1998\n"), std::string::npos) << text;
  EXPECT_NE(text.find("--- MACHO ---"), std::string::npos);
  EXPECT_NE(text.find("Procedencia: Juan Pérez"), std::string::npos);
  EXPECT_NE(text.find('\f'), std::string::npos);  // pdftotext marks the page break
}

TEST_F(PrinterRouting, APrinterAskedForWithoutAPrintSystemIsToldAndTheJobKept) {
  ::setenv("ZORVEL_PRINTER", "oficina", 1);
  const std::string told = Print(Job());
  EXPECT_EQ(told.rfind("No se ha impreso: el sistema de impresión no está disponible. La "
                       "impresión está en impresiones/",
                       0),
            0u)
      << told;
  EXPECT_EQ(Printed().size(), 2u);
}

// Never a frozen program: each step waits a bounded time, then the job is kept.
TEST_F(PrinterRouting, APrintSystemThatNeverAnswersIsGivenUpAndTheJobKept) {
  SilentPrintSystem();
  const std::string told = Print(Job());
  EXPECT_NE(told.find("el sistema de impresión no contesta"), std::string::npos)
      << told << " " << watch.sentTo;
  EXPECT_EQ(Printed().size(), 2u);
}

// The kept job's name can be guessed from the clock: a link planted there is never followed.
TEST_F(PrinterRouting, ALinkPlantedAtTheNextNameIsNeverWrittenThrough) {
  const fs::path outside = MakeTempDir();
  { std::ofstream(outside / "victim") << "keep"; }
  fs::create_directory(data / "impresiones");
  const std::time_t now = std::time(nullptr);
  for (std::time_t t = now; t <= now + 3; ++t) {
    char stamp[32];
    std::tm local{};
    localtime_r(&t, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    for (const char* ext : {".txt", ".pdf"})
      fs::create_symlink(outside / "victim",
                         data / "impresiones" / (std::string(stamp) + "-fichas" + ext));
  }
  const std::string told = Print(Job());
  EXPECT_EQ(Slurp(outside / "victim"), "keep");
  size_t whole = 0;
  for (const fs::path& f : Printed()) {
    if (fs::is_symlink(f)) continue;
    ++whole;
    struct stat st {};
    ASSERT_EQ(::stat(f.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << f;  // the owner's only, as the data files
  }
  EXPECT_EQ(whole, 2u) << told;
  fs::remove_all(outside);
}

TEST_F(PrinterRouting, EmptyJobGoesNowhere) {
  EXPECT_EQ(Print(""), "");
  EXPECT_TRUE(Printed().empty());
}

TEST_F(PrinterRouting, FolderThatCannotBeMadeIsTold) {
  std::ofstream(data / "impresiones") << "a file in the way";
  const std::string told = Print(Job());
  EXPECT_NE(told.find("No se ha podido guardar la impresión"), std::string::npos) << told;
  EXPECT_NE(told.find("No se ha impreso nada."), std::string::npos);
}

TEST_F(PrinterRouting, AReportsOwnPdfIsKeptInPlaceOfTheTextLayout) {
  SystemPrinter printer(data);
  printer.Begin({"borrador", "ZORVEL: 1 hoja en blanco", [](std::string& pdf, std::string&) {
                   pdf = "%PDF-own";
                   return true;
                 }});
  printer.Write(Job());
  printer.End(watch);
  const auto files = Printed();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(Slurp(files[0]), "%PDF-own");
}

TEST(JobSheets, FormFeedsEndSheetsAndLongLinesFoldAtABlank) {
  const std::string words = std::string(76, 'x') + " uno. " + std::string(90, 'y');
  const std::string stream = "a\r\nb\r\n\f\r\n" + words + "\r\n\f\r\n";
  const auto sheets = JobSheets(stream);
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_EQ(sheets[0], (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(sheets[1], (std::vector<std::string>{std::string(76, 'x'), "uno.", std::string(80, 'y'),
                                                 std::string(10, 'y')}));
}

// A job goes in blocks: all of it when the print system takes it; stopped when asked; given up
// when it takes longer than its bound; failed when the connection fails.
TEST(PrintTransfer, BlocksBoundAndStop) {
  const std::string document(200 << 10, 'x');
  std::string got;
  std::vector<size_t> told;
  const auto take = [&](const char* bytes, size_t n) {
    got.append(bytes, n);
    return true;
  };
  EXPECT_EQ(
      SendInBlocks(
          document, take, [&](size_t done, size_t) { return told.push_back(done), true; }, 10000),
      Transfer::Done);
  EXPECT_EQ(got, document);
  ASSERT_GT(told.size(), 2u);
  EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
  got.clear();
  int asked = 0;
  EXPECT_EQ(SendInBlocks(
                document, take, [&](size_t, size_t) { return ++asked < 3; }, 10000),
            Transfer::Stopped);
  EXPECT_EQ(got.size(), 2u * (16 << 10));
  const auto slow = [&](const char*, size_t) {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    return true;
  };
  EXPECT_EQ(SendInBlocks(document, slow, {}, 50), Transfer::TooSlow);
  EXPECT_EQ(SendInBlocks(
                document, [](const char*, size_t) { return false; }, {}, 10000),
            Transfer::Failed);
  // At least ten seconds, and the time its size takes at 16 KB a second.
  EXPECT_EQ(TransferBoundMs(0), 10000);
  EXPECT_EQ(TransferBoundMs(1 << 20), 10000 + 65536);
}
