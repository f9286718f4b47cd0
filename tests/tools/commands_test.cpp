#include "tools/commands.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "data/bird_base.h"
#include "io/system_calls.h"
#include "tests/support/bird_family.h"
#include "tests/support/program_fixture.h"
#include "tests/support/records.h"
#include "tools/csv_export.h"
#include "tools/csv_format.h"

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

TEST_F(ToolCommands, InbreedingOfABirdAndOfAPairWrittenOneWay) {
  Family();
  WriteFile("CRIADOR.DAT", Bytes(MakeBreeder("AB12")));
  std::string out;
  ASSERT_EQ(Zorvel({"consanguinidad", "ab12", "3", "2000"}, out), 0);
  EXPECT_NE(out.find("Pájaro: AB12-3 (2000) Agata\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Coeficiente de consanguinidad (F): 25,00 %"), std::string::npos) << out;
  EXPECT_NE(out.find("Generaciones de pedigrí usadas: 2"), std::string::npos) << out;
  EXPECT_NE(out.find("  AB12-10 (1998) Verde  12,50 %"), std::string::npos) << out;
  EXPECT_NE(out.find("  AB12-20 (1998) Isabela  12,50 %"), std::string::npos) << out;
  // The ring as written on the card, and the English names kept for scripts.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"consanguinidad", "--pareja", "AB12-1", "1999", "AB12", "2",
                                 "1999"},
        std::vector<std::string>{"inbreeding", "--pair", "AB12", "1", "1999", "ab12-2", "1999"}}) {
    ASSERT_EQ(Zorvel(args, out), 0) << args[0];
    EXPECT_NE(out.find("Macho: AB12-1 (1999) Verde\nHembra: AB12-2 (1999) Mosaico rojo \"ñ\"\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("de sus crías (F): 25,00 %"), std::string::npos) << out;
  }
  ASSERT_EQ(Zorvel({"consanguinidad", "--pareja", "AB12-1", "1999", "AB12-2", "1999",
                    "--generaciones", "1"},
                   out),
            0);
  EXPECT_NE(out.find("(F): 0,00 %"), std::string::npos) << out;
  EXPECT_EQ(Zorvel({"consanguinidad", "AB12", "9", "2000"}, out), 1);
  for (const char* help : {"--ayuda", "--help", "-h"}) {
    EXPECT_EQ(Zorvel({"inbreeding", help}, out), 0);
    EXPECT_NE(out.find("Uso: zorvel consanguinidad"), std::string::npos);
  }
}

// A bird without an enrolled breeder is split as the screens split a key.
TEST_F(ToolCommands, ABirdOfABreederNotEnrolledIsSplitAtFourCharacters) {
  Family();
  std::string out;
  ASSERT_EQ(Zorvel({"consanguinidad", "AB12", "3", "2000"}, out), 0);
  EXPECT_NE(out.find("Pájaro: AB12-3 (2000) Agata\n"), std::string::npos) << out;
}

// Each command takes its own options only; every usage error is told in Spanish with the
// command's usage line and ends with status 2, and nothing is written.
TEST_F(ToolCommands, UsageErrorsAreToldWithTheUsageLineAndStatusTwo) {
  Family();
  struct Case {
    std::vector<std::string> args;
    const char* told;
  } cases[] = {
      {{"exportar", "--pareja", "x"}, "la opción --pareja no es de esta orden"},
      {{"export", "--pair", "x"}, "la opción --pair no es de esta orden"},
      {{"exportar", "-o", "x"}, "la opción -o no es de esta orden"},
      {{"consanguinidad", "--frob"}, "opción desconocida: --frob"},
      {{"consanguinidad", "AB12", "3", "2000", "--generaciones"},
       "a la opción --generaciones le falta"},
      {{"pedigri", "AB12", "3", "2000", "-o"}, "a la opción -o le falta su valor"},
      {{"consanguinidad", "AB12", "3", "2000", "--generaciones", "0"},
       "--generaciones va de 1 a 99"},
      {{"inbreeding", "AB12", "3", "2000", "--generations=100"}, "--generations va de 1 a 99"},
      {{"exportar", "--separador", "ab"}, "--separador es un solo carácter"},
      {{"exportar", "a", "b"}, "sobran datos: b"},
      {{"pedigri", "AB12", "3"}, "pide un pájaro"},
      {{"consanguinidad", "AB12", "3", "2000", "x"}, "pide un pájaro"},
      {{"consanguinidad", "--pareja", "AB12", "1", "1999"}, "--pareja pide dos pájaros"},
      {{"importar"}, "falta la carpeta"},
      {{"importar", "--plantilla"}, "a la opción --plantilla le falta su valor"},
      {{"exportar", "--dir", "/no/such"}, "no se puede leer el directorio /no/such: no existe"},
      {{"exportar", "--dir", "/etc/hostname"}, "no es un directorio"},
      {{"consanguinidad", "--csv", "f.csv", "AB12", "3", "2000"}, "--csv va con --todos"},
      {{"estadisticas", "AB12", "2022", "3026"}, "1000 años como mucho"},
      {{"cruces", "AB12", "2026x"}, "no 2026x"},
  };
  const auto before = std::filesystem::directory_iterator(dir);
  const size_t files = std::distance(before, std::filesystem::directory_iterator());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.args.back());
    std::string out, err;
    EXPECT_EQ(Tool(c.args, out, &err), 2);
    EXPECT_NE(err.find(c.told), std::string::npos) << err;
    EXPECT_NE(err.find("Uso: zorvel "), std::string::npos) << err;
    EXPECT_EQ(out, "");
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                          std::filesystem::directory_iterator()),
            static_cast<long>(files));
  // Both forms of a value, and the long name of -o.
  std::string out;
  EXPECT_EQ(Tool({"consanguinidad", "AB12", "3", "2000", "--generaciones=1"}, out), 0);
  EXPECT_NE(out.find("(F): 0,00 %"), std::string::npos) << out;
  EXPECT_EQ(Tool({"consanguinidad", "AB12", "3", "2000", "--generations", "2"}, out), 0);
  EXPECT_NE(out.find("(F): 25,00 %"), std::string::npos) << out;
  EXPECT_EQ(Tool({"pedigri", "AB12", "3", "2000", "--salida=" + (dir / "c.pdf").string()}, out), 0);
  EXPECT_TRUE(Exists("c.pdf"));
  EXPECT_EQ(Tool({"pedigree", "AB12-3", "2000", "--output=" + (dir / "d.pdf").string()}, out), 0);
  EXPECT_TRUE(Exists("d.pdf"));
}

TEST_F(ToolCommands, AFailedExportLeavesNothingAndTheNextOneGoesIn) {
  Family();
  const std::string dest = (dir / "salida").string();
  std::string out, err;
  system_faults::Arm(sys::Call::Write, 2, ENOSPC);  // a write of the first CSV file
  EXPECT_EQ(Tool({"exportar", dest}, out, &err), 1);
  system_faults::Disarm();
  EXPECT_NE(err.find("el disco está lleno"), std::string::npos) << err;
  EXPECT_FALSE(Exists("salida"));
  EXPECT_EQ(Tool({"exportar", dest}, out, &err), 0) << err;
  EXPECT_TRUE(Exists("salida/parejas.csv"));
}

// The cards and the birds are written side by side: a write that fails in either, at any point,
// stops both, is told, and leaves nothing; the next export goes in whole.
TEST_F(ToolCommands, AWriteThatFailsWhileBothFilesGoOutLeavesNothing) {
  WriteFile("CRIADOR.DAT", Bytes(MakeBreeder("AB12", "2000")));
  for (int season = 0; season < 20; ++season) {
    char name[16];
    std::snprintf(name, sizeof name, "AB12%03d.DAT", season);
    WriteSeason(name, {MakePair("AB12-1", "1999", "AB12-2", "1999")});
  }
  ::Family family;
  for (int ring = 0; ring < 40000; ++ring)
    family.Child("AB12" + std::to_string(ring) + "2001", "", "");
  family.WriteBase(dir);
  const std::string dest = (dir / "salida").string();
  std::string out, err;
  // Three headers, then 20 pieces of cards and 3 of birds.
  for (const long nth : {4, 5, 9, 14, 22, 25, 26}) {
    SCOPED_TRACE(nth);
    system_faults::Arm(sys::Call::Write, nth, ENOSPC);
    EXPECT_EQ(Tool({"exportar", dest}, out, &err), 1);
    system_faults::Disarm();
    EXPECT_NE(err.find("el disco está lleno"), std::string::npos) << err;
    EXPECT_FALSE(Exists("salida"));
    for (const auto& e : std::filesystem::directory_iterator(dir))
      EXPECT_EQ(e.path().filename().string().rfind(".zorvel-", 0), std::string::npos) << e.path();
  }
  EXPECT_EQ(Tool({"exportar", dest}, out, &err), 0) << err;
  EXPECT_NE(ReadFile("salida/pajaros.csv").find("AB12,\"=\"\"39999\"\"\""), std::string::npos);
}

TEST_F(ToolCommands, PedigreeCertificateIsAnA4Pdf) {
  Family();
  WriteFile("CRIADOR.DAT", Bytes(MakeBreeder("ab12", "2000", "Juan", Tx("Pérez"))));
  const std::string pdf = (dir / "cert.pdf").string();
  std::string out;
  ASSERT_EQ(Zorvel({"pedigri", "AB12", "3", "2000", "-o", pdf}, out), 0) << out;
  EXPECT_NE(out.find(pdf), std::string::npos);
  const std::string info = CommandOutput("pdfinfo '" + pdf + "'");
  EXPECT_NE(info.find("841.89 x 595.28 pts (A4)"), std::string::npos) << info;
  const std::string text = CommandOutput("pdftotext -layout '" + pdf + "' -");
  for (const char* expected :
       {"Certificado de pedigrí", "Criador: AB12 Juan Pérez", "Pájaro: AB12-3 (2000) Agata",
        "Coeficiente de consanguinidad (F): 25,00 %", "Variedad: Agata", "Variedad: Isabela",
        "Anilla: 3", "Criador: AB12", "Año: 2000"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

// zorvel cruces: the season's males and hens, their table and the least inbred plan.
TEST_F(ToolCommands, TheMatingPlanOfASeasonAsTextAndForASpreadsheet) {
  WriteFile("CRIADOR.DAT", Bytes(MakeBreeder("AB12", "2000")));
  Family();  // 1 and 2 of 1999 full siblings, 3 their young
  ::Family()
      .Child("AB12101998", "", "")
      .Child("AB1211999", "AB12101998", "AB12201998")
      .Child("AB1221999", "AB12101998", "AB12201998")
      .Child("AB1232000", "AB1211999", "AB1221999", "Agata")
      .Child("AB1241999", "", "")
      .WriteBase(dir);
  // Males 1 and 4; hens 2 and 3: 1 with 2 or 3 is close kin, 4 with either is not.
  WriteSeason("AB12000.DAT", {MakePair("AB12-1", "1999", "AB12-2", "1999"),
                              MakePair("AB12-4", "1999", "AB12-3", "2000")});
  std::string out, err;
  ASSERT_EQ(Tool({"cruces", "ab12", "2000", "--por-macho", "1", "--csv", (dir / "plan").string()},
                 out, &err),
            0)
      << err;
  EXPECT_NE(out.find("  M1 AB12-1 (1999) Verde  media 31,25 %"), std::string::npos) << out;
  EXPECT_NE(out.find("  H2 AB12-3 (2000) Agata"), std::string::npos) << out;
  EXPECT_NE(out.find("\n  M1   25,00* 37,50*\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n  M2    0,00   0,00 \n"), std::string::npos) << out;
  // One hen a male: 1 with 2 and 4 with 3 (mean 12,5 %) beats 1 with 3 and 4 with 2 (18,75 %).
  EXPECT_NE(out.find("F media de las crías 12,50 %"), std::string::npos) << out;
  EXPECT_NE(out.find("  Macho AB12-1 (1999) x Hembra AB12-2 (1999): F crías 25,00 % *\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("  Macho AB12-4 (1999) x Hembra AB12-3 (2000): F crías 0,00 %\n"),
            std::string::npos);
  EXPECT_NE(out.find("* = F de las crías desde el umbral (6,25 %): 1 pareja\n"), std::string::npos);
  EXPECT_NE(out.find("Los machos y las hembras de las fichas de 2000."), std::string::npos);
  const std::string plan = ReadFile("plan/plan.csv");
  EXPECT_NE(plan.find("AB12-2 (1999),AB12-1 (1999),25.00\r\n"), std::string::npos) << plan;
  EXPECT_EQ(Tool({"cruces", "AB12", "2000", "--umbral", "abc"}, out, &err), 2);
}

// zorvel estadisticas: the chart of a breeder or of the club, the numbers for a spreadsheet.
TEST_F(ToolCommands, TheStatisticsChartOfABreederAndOfTheClub) {
  WriteFile("CRIADOR.DAT", Bytes(MakeBreeder("AB12")) + Bytes(MakeBreeder("CD34")));
  PairRecord r = MakePair("AB12-1", "1999", "AB12-2", "1999");
  SetClutch(r, 1, "01/04/00", 5, 1, 4, 1, "");
  WriteSeason("AB12000.DAT", {r});
  WriteSeason("CD34001.DAT", {r, r});
  const std::string pdf = (dir / "g.pdf").string(), csv = (dir / "g.csv").string();
  std::string out, err;
  ASSERT_EQ(Tool({"estadisticas", "ab12", "2000", "2001", "-o", pdf, "--csv", csv}, out, &err), 0)
      << err;
  EXPECT_NE(out.find("1 temporadas con fichas; gráfico guardado en " + pdf), std::string::npos)
      << out;
  EXPECT_NE(CommandOutput("pdftotext '" + pdf + "' -").find("criador AB12, 2000-2001"),
            std::string::npos);
  EXPECT_NE(ReadFile("g.csv").find("\r\n2000,5,1,4,1,3,20.0,25.0,80.0,75.0\r\n"), std::string::npos)
      << ReadFile("g.csv");
  ASSERT_EQ(Tool({"estadisticas", "todos", "2000", "2001", "-o", pdf, "--csv", csv}, out, &err), 0)
      << err;
  EXPECT_NE(ReadFile("g.csv").find("\r\n2001,10,2,8,2,6,"), std::string::npos);
  std::filesystem::remove(dir / "g.csv");
  ASSERT_EQ(Tool({"estadisticas", "", "2000", "2001", "-o", pdf, "--csv", csv}, out, &err), 0)
      << err;  // a blank number is the club too
  EXPECT_NE(ReadFile("g.csv").find("\r\n2001,10,2,8,2,6,"), std::string::npos);
  // A number that is not enrolled is told, and writes nothing.
  EXPECT_EQ(Tool({"estadisticas", "../x", "2000", "2001"}, out, &err), 1);
  EXPECT_NE(err.find("el criador ../X no está inscrito"), std::string::npos) << err;
  EXPECT_EQ(Tool({"estadisticas", "ab12", "2001"}, out, &err), 2);
}

// zorvel consanguinidad --todos: every bird's F at once, by year, the most inbred, the CSV.
TEST_F(ToolCommands, TheInbreedingOfEveryBirdAtOnce) {
  WriteFile("CRIADOR.DAT", Bytes(MakeBreeder("AB12")));
  Family();  // 1 and 2 of 1999 full siblings, 3 their young of 2000 (F 25 %)
  std::string out, err;
  const std::string csv = (dir / "f.csv").string();
  ASSERT_EQ(Tool({"consanguinidad", "--todos", "--csv", csv}, out, &err), 0) << err;
  EXPECT_NE(out.find("Consanguinidad (F) de los 5 pájaros"), std::string::npos) << out;
  EXPECT_NE(out.find("\n1999           2     0,00 %     0,00 %\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n2000           1    25,00 %    25,00 %\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Los 5 pájaros más consanguíneos:\n   25,00 %  AB12-3 (2000) Agata\n"),
            std::string::npos)
      << out;
  EXPECT_NE(ReadFile("f.csv").find("AB12,\"=\"\"3\"\"\",\"=\"\"2000\"\"\",Agata,25.0000\r\n"),
            std::string::npos)
      << ReadFile("f.csv");
  // A file that is there is not written over; what goes with --todos is told.
  EXPECT_EQ(Tool({"consanguinidad", "--todos", "--csv", csv}, out, &err), 1);
  EXPECT_EQ(Tool({"consanguinidad", "--todos", "AB12", "3", "2000"}, out, &err), 2);
  EXPECT_EQ(Tool({"inbreeding", "--all", "--generations", "2"}, out, &err), 2);
  // A bird recorded as its own parent has no F, and neither have its young; the rest have theirs.
  ::Family()
      .Child("AB1211999", "AB1241999", "")
      .Child("AB1241999", "AB1211999", "")
      .Child("AB1232000", "AB1211999", "AB1221999")
      .Child("AB1251999", "", "")
      .WriteBase(dir);
  ASSERT_EQ(Tool({"consanguinidad", "--todos"}, out, &err), 0) << err;
  EXPECT_NE(out.find("de los 5 pájaros"), std::string::npos) << out;
  EXPECT_NE(out.find("tiene un bucle (un pájaro figura como antepasado de sí mismo): 3 pájaros"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("Los 2 pájaros más consanguíneos:\n    0,00 %  AB12-2 (1999) Isabela\n"
                     "    0,00 %  AB12-5 (1999) Verde\n"),
            std::string::npos)
      << out;
  // Of more than twenty, the twenty most inbred: the young of two siblings first, then the others
  // in the base's (key) order.
  ::Family family;
  family.Child("AB1231999", "AB1211998", "AB1221998").Child("AB1241999", "AB1211998", "AB1221998");
  family.Child("AB1252000", "AB1231999", "AB1241999", "Agata");
  for (int ring = 10; ring < 40; ++ring)
    family.Child("AB12" + std::to_string(ring) + "2001", "", "");
  family.WriteBase(dir);
  ASSERT_EQ(Tool({"consanguinidad", "--todos"}, out, &err), 0) << err;
  const size_t list = out.find(
      "Los 20 pájaros más consanguíneos:\n   25,00 %  AB12-5 (2000) Agata\n"
      "    0,00 %  AB12-10 (2001) Verde\n    0,00 %  AB12-11 (2001) Verde\n"
      "    0,00 %  AB12-1 (1998) Isabela\n");
  ASSERT_NE(list, std::string::npos) << out;
  EXPECT_NE(out.find("    0,00 %  AB12-26 (2001) Verde\n", list), std::string::npos) << out;
  EXPECT_EQ(out.find("AB12-27 (2001)", list), std::string::npos) << out;
}

// The statistics tool holds no lock: it leaves an empty season file where it is.
TEST_F(ToolCommands, TheStatisticsLeaveEmptySeasonFiles) {
  WriteFile("CRIADOR.DAT", Bytes(MakeBreeder("12", "1999")));
  WriteSeason("12998.DAT", {MakePair("12-1", "1997", "12-2", "1997", "Verde", "Verde")});
  WriteFile("12999.DAT", "");
  std::string out, err;
  ASSERT_EQ(Tool({"estadisticas", "12", "1998", "1999", "-o", (dir / "e.pdf").string()}, out, &err),
            0)
      << err;
  EXPECT_TRUE(Exists("12999.DAT"));
  EXPECT_TRUE(Exists("e.pdf"));
}

// A bird recorded as its own ancestor is named as every text names a bird.
TEST_F(ToolCommands, ALoopNamesTheBirdInItsWrittenForm) {
  WriteFile("CRIADOR.DAT", Bytes(MakeBreeder("AB12")));
  ::Family().Child("AB1211999", "AB1221999", "").Child("AB1221999", "AB1211999", "").WriteBase(dir);
  std::string out, err;
  EXPECT_EQ(Tool({"consanguinidad", "AB12", "1", "1999"}, out, &err), 1);
  EXPECT_NE(err.find("bucle: el pájaro AB12-"), std::string::npos) << err;
  EXPECT_NE(err.find("(1999) figura como antepasado de sí mismo."), std::string::npos) << err;
  EXPECT_EQ(Tool({"pedigri", "AB12", "1", "1999", "-o", (dir / "c.pdf").string()}, out, &err), 1);
  EXPECT_NE(err.find("bucle: el pájaro AB12-"), std::string::npos) << err;
}

// Every CSV a tool writes takes --separador; with ';' its decimals take a comma, as a Spanish
// spreadsheet reads numbers.
TEST_F(ToolCommands, EveryCsvTakesTheSemicolonWithDecimalCommas) {
  WriteFile("CRIADOR.DAT", Bytes(MakeBreeder("12", "1999")));
  WriteSeason("12998.DAT", {MakePair("12-1", "1997", "12-2", "1997", "Verde", "Verde")});
  PairRecord p = MakePair("12-3", "1997", "12-4", "1997", "Verde", "Verde");
  SetClutch(p, 1, "01/04/98", 7, 2, 5, 1, "10 11");
  WriteSeason("12999.DAT", {p});
  std::string out, err;
  ASSERT_EQ(Tool({"estadisticas", "12", "1998", "1999", "-o", (dir / "e.pdf").string(), "--csv",
                  (dir / "e.csv").string(), "--separador", ";"},
                 out, &err),
            0)
      << err;
  const std::string stats = ReadFile("e.csv");
  EXPECT_NE(stats.find("temporada;huevos;fallados"), std::string::npos) << stats;
  EXPECT_NE(stats.find("28,6"), std::string::npos) << stats;  // 2 of 7 eggs failed
  EXPECT_EQ(stats.find("28.6"), std::string::npos) << stats;
  ASSERT_EQ(Tool({"colores", "--macho", "Verde /isabela", "--hembra", "Verde", "--csv",
                  (dir / "c.csv").string(), "--separador", ";"},
                 out, &err),
            0)
      << err;
  const std::string colours = ReadFile("c.csv");
  EXPECT_NE(colours.find("sexo;fraccion;por_ciento;color"), std::string::npos) << colours;
  EXPECT_NE(colours.find(";48,5000;"), std::string::npos) << colours;
}
