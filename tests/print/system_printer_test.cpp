#include "print/system_printer.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "print/job_pdf.h"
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

// A PATH of our own: fake lp and lpstat, or none at all.
class PrinterRouting : public ::testing::Test {
 protected:
  PrinterRouting() : bin(MakeTempDir()), data(MakeTempDir()) {
    const char* path = std::getenv("PATH");
    oldPath = path ? path : "";
    ::setenv("PATH", bin.c_str(), 1);
    ::unsetenv("ZORVEL_PRINTER");
  }
  ~PrinterRouting() override {
    ::setenv("PATH", oldPath.c_str(), 1);
    ::unsetenv("ZORVEL_PRINTER");
    fs::remove_all(bin);
    fs::remove_all(data);
  }
  void Script(const std::string& name, const std::string& body) {
    const fs::path path = bin / name;
    std::ofstream(path) << "#!/bin/sh\n" << body;
    fs::permissions(path, fs::perms::owner_all);
  }
  void FakeLp(int status) {
    Script("lp", "echo \"$@\" > " + (bin / "args").string() + "\n/bin/cat > " +
                     (bin / "job").string() + "\n" +
                     (status ? "echo 'lp: No existe el destino' >&2\n" : "") + "exit " +
                     std::to_string(status) + "\n");
  }
  std::vector<fs::path> Printed() const {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(data / "impresiones", ec)) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
  }
  std::string Print(const std::string& job) {
    SystemPrinter printer(data);
    printer.Begin("fichas");
    printer.Write(job);
    return cp437::ToUtf8(printer.End());
  }
  fs::path bin, data;
  std::string oldPath;
};

TEST_F(PrinterRouting, DefaultDestinationGetsTheJobAsUtf8) {
  Script("lpstat", "echo 'system default destination: oficina'\n");
  FakeLp(0);
  EXPECT_EQ(Print(Job()), "");
  EXPECT_EQ(Slurp(bin / "args"), "-d oficina\n");
  const std::string sent = Slurp(bin / "job");
  EXPECT_NE(sent.find("Año:  1998 \r\n"), std::string::npos);
  EXPECT_NE(sent.find("Pérez\r\n\f\r\n"), std::string::npos);
  EXPECT_TRUE(Printed().empty());
}

TEST_F(PrinterRouting, NamedPrinterNeedsNoDefault) {
  Script("lpstat", "echo 'no system default destination'\nexit 1\n");
  FakeLp(0);
  ::setenv("ZORVEL_PRINTER", "taller; rm -rf /", 1);  // an argument, never a command line
  EXPECT_EQ(Print(Job()), "");
  EXPECT_EQ(Slurp(bin / "args"), "-d taller; rm -rf /\n");
}

TEST_F(PrinterRouting, RefusedJobIsKeptAndTold) {
  Script("lpstat", "echo 'system default destination: oficina'\n");
  FakeLp(1);
  const std::string told = Print(Job());
  EXPECT_NE(told.find("La impresora no ha aceptado el trabajo (lp: No existe el destino)"),
            std::string::npos)
      << told;
  const auto files = Printed();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_NE(told.find("impresiones/" + files[0].filename().string()), std::string::npos) << told;
  EXPECT_EQ(Slurp(files[1]), Job());
}

TEST_F(PrinterRouting, WithoutSpoolerTheExactTextAndAnA4PdfPageASheet) {
  const std::string told = Print(Job());
  const auto files = Printed();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].extension(), ".pdf");
  EXPECT_EQ(files[1].extension(), ".txt");
  EXPECT_EQ(files[0].stem(), files[1].stem());
  EXPECT_EQ(told, "No hay impresora configurada. La impresión está en impresiones/" +
                      files[0].filename().string());
  EXPECT_EQ(Slurp(files[1]), Job());
  struct stat st {};
  ASSERT_EQ(::stat(files[1].c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ::setenv("PATH", oldPath.c_str(), 1);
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

TEST(JobSheets, FormFeedsEndSheetsAndLongLinesFold) {
  const std::string stream = "a\r\nb\r\n\f\r\n" + std::string(152, 'x') + "\r\n\f\r\n";
  const auto sheets = JobSheets(stream);
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_EQ(sheets[0], (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(sheets[1], (std::vector<std::string>{std::string(80, 'x'), std::string(72, 'x')}));
}
