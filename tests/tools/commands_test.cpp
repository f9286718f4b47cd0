#include "tools/commands.h"

#include <cstdio>
#include <fstream>

#include "data/bird_base.h"
#include "tests/support/program_fixture.h"
#include "tests/support/records.h"

namespace fs = std::filesystem;

namespace {}  // namespace

class ToolCommands : public ProgramTest {
 protected:
  // Runs "zorvel <args>" in the test's directory; what it printed on standard output.
  int Zorvel(std::vector<std::string> args, std::string& out) {
    args.insert(args.begin(), "zorvel");
    args.push_back("--dir");
    args.push_back(dir.string());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    int status = -1;
    ::testing::internal::CaptureStdout();
    const bool tool = RunToolCommand(static_cast<int>(argv.size()), argv.data(), status);
    out = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(tool);
    return status;
  }
  // Breeder AB12: full siblings 1 and 2 of 1999, their young 3 of 2000.
  void Family() {
    std::string base;
    for (const BirdRecord& r :
         {MakeBirdRecord("AB12101998", "Verde", "", ""),
          MakeBirdRecord("AB12201998", "Isabela", "", ""),
          MakeBirdRecord("AB1211999", "Verde", "AB12101998", "AB12201998"),
          MakeBirdRecord("AB1221999", Tx("Mosaico rojo \"ñ\""), "AB12101998", "AB12201998"),
          MakeBirdRecord("AB1232000", "Agata", "AB1211999", "AB1221999")})
      base += Bytes(r);
    WriteFile(kBirdBaseFile, base);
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
