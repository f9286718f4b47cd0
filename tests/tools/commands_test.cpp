#include "tools/commands.h"

#include <cstdio>
#include <fstream>

#include "data/bird_base.h"
#include "io/writes.h"
#include "tests/support/bird_family.h"
#include "tests/support/program_fixture.h"
#include "tests/support/records.h"
#include "tools/csv_export.h"

namespace fs = std::filesystem;

class ToolCommands : public ProgramTest {
 protected:
  int Zorvel(std::vector<std::string> args, std::string& out) { return Tool(args, out); }
  // Breeder AB12: full siblings 1 and 2 of 1999, their young 3 of 2000.
  void Family() {
    ::Family()
        .Child("AB12101998", "", "")
        .Child("AB1211999", "AB12101998", "AB12201998")
        .Child("AB1221999", "AB12101998", "AB12201998", Tx("Mosaico rojo \"ñ\""))
        .Child("AB1232000", "AB1211999", "AB1221999", "Agata")
        .WriteBase(dir);
  }
};

TEST_F(ToolCommands, InbreedingOfABirdAndOfAPair) {
  Family();
  std::string out;
  ASSERT_EQ(Zorvel({"inbreeding", "ab12", "3", "2000"}, out), 0);
  EXPECT_NE(out.find("Coeficiente de consanguinidad (F): 25,00 %"), std::string::npos) << out;
  EXPECT_NE(out.find("Generaciones de pedigrí usadas: 2"), std::string::npos) << out;
  EXPECT_NE(out.find("AB12101998  12,50 %"), std::string::npos) << out;
  ASSERT_EQ(Zorvel({"inbreeding", "--pair", "AB12", "1", "1999", "AB12", "2", "1999"}, out), 0);
  EXPECT_NE(out.find("de sus crías (F): 25,00 %"), std::string::npos) << out;
  ASSERT_EQ(Zorvel({"inbreeding", "--pair", "AB12", "1", "1999", "AB12", "2", "1999",
                    "--generations", "1"},
                   out),
            0);
  EXPECT_NE(out.find("(F): 0,00 %"), std::string::npos) << out;
  EXPECT_EQ(Zorvel({"inbreeding", "AB12", "9", "2000"}, out), 1);
  EXPECT_EQ(Zorvel({"inbreeding", "--frob"}, out), 2);
  EXPECT_EQ(Zorvel({"inbreeding", "--help"}, out), 0);
  EXPECT_NE(out.find("Uso: zorvel inbreeding"), std::string::npos);
}

// Each command takes its own options only; every usage error is told in Spanish with the
// command's usage line and ends with status 2, and nothing is written.
TEST_F(ToolCommands, UsageErrorsAreToldWithTheUsageLineAndStatusTwo) {
  Family();
  struct Case {
    std::vector<std::string> args;
    const char* told;
  } cases[] = {
      {{"export", "--pair", "x"}, "la opción --pair no es de esta orden"},
      {{"export", "-o", "x"}, "la opción -o no es de esta orden"},
      {{"inbreeding", "--frob"}, "opción desconocida: --frob"},
      {{"inbreeding", "AB12", "3", "2000", "--generations"}, "a la opción --generations le falta"},
      {{"pedigree", "AB12", "3", "2000", "-o"}, "a la opción -o le falta su valor"},
      {{"inbreeding", "AB12", "3", "2000", "--generations", "0"}, "--generations va de 1 a 99"},
      {{"inbreeding", "AB12", "3", "2000", "--generations=100"}, "--generations va de 1 a 99"},
      {{"export", "--delimiter", "ab"}, "--delimiter es un solo carácter"},
      {{"export", "a", "b"}, "sobran datos: b"},
      {{"pedigree", "AB12", "3"}, "faltan datos"},
      {{"inbreeding", "--pair", "AB12", "1", "1999"}, "faltan datos"},
      {{"export", "--dir", "/no/such"}, "no se puede leer el directorio /no/such: no existe"},
      {{"export", "--dir", "/etc/hostname"}, "no es un directorio"},
  };
  const auto before = std::filesystem::directory_iterator(dir);
  const size_t files = std::distance(before, std::filesystem::directory_iterator());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    std::string out, err;
    EXPECT_EQ(Tool(c.args, out, &err), 2);
    EXPECT_NE(err.find(c.told), std::string::npos) << err;
    EXPECT_NE(err.find("Uso: zorvel " + c.args[0]), std::string::npos) << err;
    EXPECT_EQ(out, "");
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                          std::filesystem::directory_iterator()),
            static_cast<long>(files));
  // Both forms of a value, and the long name of -o.
  std::string out;
  EXPECT_EQ(Tool({"inbreeding", "AB12", "3", "2000", "--generations=1"}, out), 0);
  EXPECT_NE(out.find("(F): 0,00 %"), std::string::npos) << out;
  EXPECT_EQ(Tool({"inbreeding", "AB12", "3", "2000", "--generations", "2"}, out), 0);
  EXPECT_NE(out.find("(F): 25,00 %"), std::string::npos) << out;
  EXPECT_EQ(Tool({"pedigree", "AB12", "3", "2000", "--output=" + (dir / "c.pdf").string()}, out),
            0);
  EXPECT_TRUE(Exists("c.pdf"));
}

TEST_F(ToolCommands, AFailedExportLeavesNothingAndTheNextOneGoesIn) {
  Family();
  const std::string dest = (dir / "salida").string();
  std::string out, err;
  write_faults::Arm(2);  // the second CSV file
  EXPECT_EQ(Tool({"export", dest}, out, &err), 1);
  write_faults::Arm(0);
  EXPECT_NE(err.find("el disco está lleno"), std::string::npos) << err;
  EXPECT_FALSE(Exists("salida"));
  EXPECT_EQ(Tool({"export", dest}, out, &err), 0) << err;
  EXPECT_TRUE(Exists("salida/parejas.csv"));
}

TEST_F(ToolCommands, PedigreeCertificateIsAnA4Pdf) {
  Family();
  WriteFile("CRIADOR.DAT", Bytes(MakeBreeder("ab12", "2000", "Juan", Tx("Pérez"))));
  const std::string pdf = (dir / "cert.pdf").string();
  std::string out;
  ASSERT_EQ(Zorvel({"pedigree", "AB12", "3", "2000", "-o", pdf}, out), 0) << out;
  EXPECT_NE(out.find(pdf), std::string::npos);
  const std::string info = CommandOutput("pdfinfo '" + pdf + "'");
  EXPECT_NE(info.find("841.89 x 595.28 pts (A4)"), std::string::npos) << info;
  const std::string text = CommandOutput("pdftotext -layout '" + pdf + "' -");
  for (const char* expected : {"Certificado de pedigrí", "Criador: AB12 Juan Pérez",
                               "Coeficiente de consanguinidad (F): 25,00 %", "Variedad: Agata",
                               "Variedad: Isabela", "Anilla: 3", "Criador: AB12", "Año: 2000"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

TEST_F(ToolCommands, ExportRoundTripsAwkwardValuesThroughPythonsCsv) {
  Family();
  BreederRecord b = MakeBreeder("12", "2000", Tx("Añil, \"J\""), "Ruiz; Gil", "secreto");
  WriteFile("CRIADOR.DAT", Bytes(b));
  PairRecord pair = MakePair("12-1", "1999", "12-2", "1999");
  Store(pair.remarks, Tx("dice \"buena\"; muy, muy buena"));
  pair.remarks[4] = '\0';  // a zero byte in the text is a blank
  SetClutch(pair, 1, "01/04/00", 4, 1, 3, 0, "3 *4");
  WriteFile("12000.DAT", Bytes(pair) + "partial");
  const std::string dest = (dir / "salida").string();
  std::string out;
  ASSERT_EQ(Zorvel({"export", dest, "--delimiter", ";"}, out), 0) << out;
  EXPECT_NE(out.find("1 criadores, 1 parejas y 5 pájaros"), std::string::npos) << out;
  const std::string read =
      "import csv,json,sys\n"
      "rows={n:list(csv.reader(open(sys.argv[1]+'/'+n+'.csv',encoding='utf-8',newline=''),"
      "delimiter=';')) for n in ('criadores','parejas','pajaros')}\n"
      "print(json.dumps(rows,ensure_ascii=False))\n";
  { std::ofstream(dir / "read.py") << read; }
  const std::string json =
      CommandOutput("python3 '" + (dir / "read.py").string() + "' '" + dest + "'");
  EXPECT_NE(json.find("[\"numero\", \"nombre\", \"apellidos\", \"ejercicio\"], [\"12\", "
                      "\"Añil, \\\"J\\\"\", \"Ruiz; Gil\", \"2000\"]"),
            std::string::npos)
      << json;
  EXPECT_EQ(json.find("secreto"), std::string::npos);  // never the password
  EXPECT_NE(json.find("\"dice \\\"buena\\\"; muy, muy buena\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"12\", \"12000.DAT\", \"000\", \"1\", \"activa\", \"12-1\""),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\"Mosaico rojo \\\"ñ\\\"\""), std::string::npos) << json;
  // An existing destination that is not empty is never written over.
  EXPECT_EQ(Zorvel({"export", dest}, out), 1);
}

// Checked byte for byte: a value holding a quote is quoted and its quotes doubled, wherever the
// quote stands; a value with nothing special is left bare.
TEST(CsvValue, QuotesAnyValueWithAQuoteDelimiterOrLineEnd) {
  struct Case {
    const char* text;
    char delimiter;
    const char* csv;
  } cases[] = {
      {"\"", ',', "\"\"\"\""},    {"\"a", ',', "\"\"\"a\""},
      {"a\"", ',', "\"a\"\"\""},  {"a,b", ',', "\"a,b\""},
      {"a;b", ',', "a;b"},        {"a;b", ';', "\"a;b\""},
      {"a\nb", ',', "\"a\nb\""},  {"a\rb", ',', "\"a\rb\""},
      {"plain   ", ',', "plain"}, {"", ',', ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CsvValue(c.text, c.delimiter), c.csv) << c.text;
}
