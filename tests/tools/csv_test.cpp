// The CSV files of zorvel exportar and zorvel importar: the bytes a spreadsheet gets, and the
// round trip back into the data files.
#include <fstream>
#include <map>
#include <random>
#include <set>

#include "data/bird_base.h"
#include "data/card_fields.h"
#include "data/season_file.h"
#include "tests/support/bird_family.h"
#include "tests/support/program_fixture.h"
#include "tests/support/records.h"
#include "text/csv_writer.h"
#include "tools/csv_format.h"

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// Checked byte for byte: a value holding a quote is quoted and its quotes doubled, wherever the
// quote stands; a value with nothing special is left bare.
TEST(CsvValue, QuotesAnyValueWithAQuoteDelimiterOrLineEnd) {
  struct Case {
    const char* text;
    char delimiter;
    const char* csv;
  } cases[] = {
      {"\"", ',', "\"\"\"\""},
      {"\"a", ',', "\"\"\"a\""},
      {"a\"", ',', "\"a\"\"\""},
      {"a,b", ',', "\"a,b\""},
      // A spreadsheet's import splits on commas, semicolons and tabs alike.
      {"a;b", ',', "\"a;b\""},
      {"a,b", ';', "\"a,b\""},
      {"a;b", ';', "\"a;b\""},
      {"a\nb", ',', "\"a\nb\""},
      {"a\rb", ',', "\"a\rb\""},
      {"plain   ", ',', "plain"},
      {"", ',', ""},
      // A name or a variety a spreadsheet would run goes as the text it is.
      {"=HYPERLINK(\"x\")", ',', "\"=\"\"=HYPERLINK(\"\"\"\"x\"\"\"\")\"\"\""},
      {"+34 600", ',', "\"=\"\"+34 600\"\"\""},
      {"@A1", ';', "\"=\"\"@A1\"\"\""},
      {"-Ana", ',', "\"=\"\"-Ana\"\"\""},
      {"001", ',', "001"},
      // Code page 437 goes out as UTF-8, quoted or not as any other text.
      {"Espa\xA4"
       "a",
       ',',
       "Espa\xC3\xB1"
       "a"},
      {"Ni\xA4o;rojo", ';', "\"Ni\xC3\xB1o;rojo\""},
      {"=\xA4", ',', "\"=\"\"=\xC3\xB1\"\"\""},
  };
  for (const Case& c : cases) EXPECT_EQ(CsvValue(c.text, c.delimiter), c.csv) << c.text;
  // Every header goes through the same writer: a name with the delimiter is quoted; a UTF-8
  // text with a tab too (a code page 437 text has its tabs as blanks).
  std::string tabbed;
  CsvWriter(tabbed).Utf8("a\tb");
  EXPECT_EQ(tabbed, "\"a\tb\"");
  std::string header;
  CsvWriter(header).Header({"macho", "12AB-1,5 (2025)", "=x"});
  EXPECT_EQ(header, "macho,\"12AB-1,5 (2025)\",\"=\"\"=x\"\"\"\r\n");
  // With semicolons, decimal commas: the numbers a Spanish spreadsheet reads as numbers.
  std::string figures;
  CsvWriter semicolons(figures, ';');
  semicolons.Decimal(4.17, 2);
  semicolons.Figure("18.6");
  semicolons.Number(3);
  semicolons.EndRow();
  CsvWriter commas(figures);
  commas.Decimal(4.17, 2);
  commas.EndRow();
  EXPECT_EQ(figures, "4,17;18,6;3\r\n4.17\r\n");
}

// What a spreadsheet would change goes as the text formula ="...": rings with leading zeros,
// dates, numbers, and anything it would run as a formula.
TEST(CsvText, KeepsWhatASpreadsheetWouldChange) {
  struct Case {
    const char* text;
    const char* csv;
  } cases[] = {
      {"001", "\"=\"\"001\"\"\""},
      {"10/03/10", "\"=\"\"10/03/10\"\"\""},
      {"12-1", "\"=\"\"12-1\"\"\""},
      {"-5", "\"=\"\"-5\"\"\""},
      {"=HYPERLINK(1)", "\"=\"\"=HYPERLINK(1)\"\"\""},
      {"@SUM", "\"=\"\"@SUM\"\"\""},
      {"3 *4", "3 *4"},
      {"12AB-401", "12AB-401"},
      {"Verde", "Verde"},
      {"", ""},
      {"1998   ", "\"=\"\"1998\"\"\""},
      {"12,5 %", "\"=\"\"12,5 %\"\"\""},
      {"1\xF8", "1\xC2\xB0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CsvText(c.text, ','), c.csv) << c.text;
    const CsvTable back = ReadCsv(std::string("h\r\n") + c.csv + "\r\n");
    ASSERT_EQ(back.rows.size(), std::string(c.csv).empty() ? 0u : 1u) << c.text;
    if (!back.rows.empty()) {
      EXPECT_EQ(CsvUnwrapText(back.rows[0].fields[0]), TrimRight(c.text));
    }
  }
}

TEST(CsvDates, SeasonsFromTheirDigits) {
  EXPECT_EQ(SeasonOfDigits("998", 2026), 1998);
  EXPECT_EQ(SeasonOfDigits("026", 2026), 2026);
  EXPECT_EQ(SeasonOfDigits("027", 2026), 1027);  // not after this year
  EXPECT_EQ(SeasonOfDigits("010", 2026), 2010);
}

TEST(ReadCsv, ByteOrderMarkSemicolonsQuotedLineEndsAndWindows1252) {
  const CsvTable utf8 =
      ReadCsv("\xEF\xBB\xBFnombre;nota\r\n\"Peña; \"\"la\"\"\";\"dos\r\nlíneas\"\n\nB;\n");
  ASSERT_TRUE(utf8.ok);
  EXPECT_EQ(utf8.header, (std::vector<std::string>{"nombre", "nota"}));
  ASSERT_EQ(utf8.rows.size(), 2u);
  EXPECT_EQ(utf8.rows[0].fields,
            (std::vector<std::string>{Tx("Peña; \"la\""), Tx("dos\r\nlíneas")}));
  EXPECT_EQ(utf8.rows[1].line, 5);
  EXPECT_EQ(utf8.rows[1].fields, (std::vector<std::string>{"B", ""}));
  const CsvTable windows = ReadCsv(
      "nombre,apellidos\r\nBego\xF1"
      "a,Mu\xF1oz\r\n");
  ASSERT_EQ(windows.rows.size(), 1u);
  EXPECT_EQ(windows.rows[0].fields, (std::vector<std::string>{Tx("Begoña"), Tx("Muñoz")}));
  const CsvTable open = ReadCsv("a\r\n\"sin cerrar\r\n");
  EXPECT_FALSE(open.ok);
  EXPECT_EQ(open.problemLine, 2);
  // A quote left open that a later one seems to close: told where it opened.
  const CsvTable unbalanced = ReadCsv("a,b\r\nx,\"abc\r\ny,\"ghi\"\r\nz,w\r\n");
  EXPECT_FALSE(unbalanced.ok);
  EXPECT_EQ(unbalanced.problemLine, 2);
  EXPECT_NE(unbalanced.problem.find(Tx("comillas abiertas")), std::string::npos);
  // UTF-8 with one byte that is not: told where, not the whole file read as Windows-1252.
  const CsvTable stray = ReadCsv("nombre,apellidos\r\nBegoña,Mu\xF1oz\r\n");
  EXPECT_FALSE(stray.ok);
  EXPECT_EQ(stray.problemLine, 2);
  EXPECT_NE(stray.problem.find(Tx("la columna 10 tiene un byte que no es UTF-8")),
            std::string::npos)
      << stray.problem;
  // What the code page has not: dropped or kept as the nearest letter, and said so.
  const CsvTable letters = ReadCsv("a,b\r\nM€rta,Ópalo\r\n");
  ASSERT_TRUE(letters.ok);
  ASSERT_EQ(letters.rows.size(), 1u);
  EXPECT_EQ(letters.rows[0].fields, (std::vector<std::string>{"Mrta", "Opalo"}));
  EXPECT_EQ(letters.rows[0].dropped, (std::vector<std::pair<size_t, std::string>>{{0, "€"}}));
  EXPECT_EQ(letters.rows[0].nearest, (std::vector<std::pair<size_t, std::string>>{{1, "Ó"}}));
}

// Read in pieces one after another (as the import does on the cores), a file gives the rows one
// reader gives, with their lines and letters, and fails where it fails: random files of quoted
// values holding line ends, delimiters and doubled quotes, line ends of both kinds, blank lines and
// formulas, cut into pieces of every size from a few bytes; then with a quote left open.
TEST(ReadCsv, PiecesReadOneAfterAnotherGiveTheSameRows) {
  const std::vector<std::string> values = {
      "",         "a",  "Ópalo", "\"x\r\ny\"", "\"a,b\"", "\"di \"\"hola\"\"\"",
      "=\"001\"", "12", "\"\"",  "M€rta"};
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    std::string text = "uno,dos,tres\r\n";
    for (int row = 0; row < 60; ++row) {
      if (rng() % 9 == 0) text += rng() % 2 ? "\r\n" : "\n";
      for (int f = 0; f < 3; ++f) text += (f ? "," : "") + values[rng() % values.size()];
      text += rng() % 3 ? "\r\n" : "\n";
    }
    if (seed > 8) text.insert(text.size() / 2 + seed, "x,\"sin cerrar,");
    const CsvTable whole = ReadCsv(text);
    EXPECT_EQ(whole.ok, seed <= 8);
    for (size_t size : {1, 5, 17, 64, 100000}) {
      SCOPED_TRACE(::testing::Message() << "pieces of " << size);
      CsvReader reader(text);
      std::vector<CsvRow> rows;
      bool ok = true;
      std::string problem;
      long line = 0;
      for (const CsvReader::Piece& piece : reader.Pieces(size)) {
        CsvReader part = reader.Of(piece);
        for (CsvRow row; part.Next(row);) rows.push_back(row);
        if (!part.Ok()) {
          ok = false;
          problem = part.Problem();
          line = part.ProblemLine();
          break;
        }
      }
      EXPECT_EQ(ok, whole.ok);
      EXPECT_EQ(problem, whole.problem);
      EXPECT_EQ(line, whole.problemLine);
      ASSERT_EQ(rows.size(), whole.rows.size());
      for (size_t k = 0; k < rows.size(); ++k) {
        EXPECT_EQ(rows[k].line, whole.rows[k].line) << k;
        EXPECT_EQ(rows[k].fields, whole.rows[k].fields) << k;
        EXPECT_EQ(rows[k].dropped, whole.rows[k].dropped) << k;
        EXPECT_EQ(rows[k].nearest, whole.rows[k].nearest) << k;
      }
    }
  }
}

class CsvFiles : public ProgramTest {
 protected:
  fs::path Folder(const std::string& name) const { return dir / name; }
  // The folder "entrada" to import from, with criadores.csv holding these breeders' rows.
  fs::path ImportSource(const std::string& breederRows) const {
    const fs::path source = Folder("entrada");
    fs::create_directory(source);
    std::ofstream(source / "criadores.csv") << "numero,nombre,apellidos,ejercicio\r\n"
                                            << breederRows;
    return source;
  }
  // The header of parejas.csv with every column.
  static std::string PairHeader() {
    std::string header;
    for (const std::string& c : PairColumns()) header += (header.empty() ? "" : ",") + c;
    return header;
  }
  // A club with something of everything a card can hold: several breeders (a number with leading
  // zeros, one with a password), seasons of two centuries, both kinds of ring, accents, commas,
  // quotes and semicolons, dropped pairs and empty clutches.
  void WriteClub(std::string& breederBytes, std::map<std::string, std::string>& seasons) {
    std::mt19937 rng(7);
    const std::vector<std::string> numbers = {"12AB", "0012", "7", "X9", "345", "BB01"};
    const std::vector<std::string> words = {
        "Verde", "Isabela", "Rojo intenso ñ", "Ágata, \"mosaico\"", "Blanco; dominante", ""};
    for (size_t b = 0; b < numbers.size(); ++b) {
      BreederRecord r = MakeBreeder(numbers[b], std::to_string(1998 + b), Tx("Begoña"),
                                    Tx("Muñoz, Peñalver"), b == 1 ? "clave" : "");
      breederBytes += Bytes(r);
      for (int year : {1998, 2001, 2026}) {
        if ((b + static_cast<size_t>(year)) % 3 == 0) continue;
        std::vector<PairRecord> pairs;
        const int count = 1 + static_cast<int>(rng() % 25);
        for (int n = 1; n <= count; ++n) {
          PairRecord p =
              MakePair(numbers[b] + "-" + std::to_string(rng() % 1000), std::to_string(year - 1),
                       std::to_string(rng() % 100000), std::to_string(year - 2),
                       Tx(words[rng() % words.size()]), Tx(words[rng() % words.size()]));
          Store(p.male.origin, Tx("Peña \"El Jilguero\", Málaga"));
          if (n % 7 == 0) Store(p.female.ring, "1234567890");
          if (n % 5 == 0) p.status = Dropped;
          for (int k = 1; k <= static_cast<int>(rng() % 8); ++k)
            SetClutch(
                p, k,
                (k < 10 ? "0" : "") + std::to_string(k) + "/04/" + std::to_string(year).substr(2),
                static_cast<int>(rng() % 7), static_cast<int>(rng() % 3),
                static_cast<int>(rng() % 5), static_cast<int>(rng() % 2),
                std::to_string(rng() % 500) + " *" + std::to_string(rng() % 500));
          Store(p.remarks, Tx(n % 3 ? "Buena; \"criadora\", repite" : "  empieza con blancos"));
          pairs.push_back(p);
        }
        const std::string name = numbers[b] + std::to_string(year).substr(1) + ".DAT";
        WriteSeason(name, pairs);
        seasons[name] = Slurp(dir / name);
      }
    }
    WriteFile("CRIADOR.DAT", breederBytes);
  }
};

TEST_F(CsvFiles, TheExportAsASpreadsheetGetsItByteForByte) {
  Family()
      .Child("12AB0011998", "", "", "Verde")
      .Child("12AB4012026", "12AB0011998", "12AB0021998", Tx("Rojo intenso ñ"))
      .WriteBase(dir);
  WriteFile("CRIADOR.DAT",
            Bytes(MakeBreeder("12AB", "2026", Tx("Begoña"), Tx("Muñoz Peñalver"), "secreto")));
  PairRecord pair = MakePair("12AB-001", "1998", "12AB-002", "1998");
  SetClutch(pair, 1, "10/03/10", 4, 1, 3, 0, "401 402");
  Store(pair.remarks, "=1+1");
  WriteSeason("12AB010.DAT", {pair});
  std::string out, err;
  ASSERT_EQ(Tool({"exportar", Folder("x").string()}, out, &err), 0) << err;
  const std::string people = Slurp(Folder("x") / "criadores.csv");
  EXPECT_EQ(people,
            "\xEF\xBB\xBFnumero,nombre,apellidos,ejercicio\r\n"
            "12AB,Begoña,Muñoz Peñalver,\"=\"\"2026\"\"\"\r\n");
  const std::string cards = Slurp(Folder("x") / "parejas.csv");
  const size_t row = cards.find("\r\n") + 2;
  const std::string pairRow =
      "12AB,2010,\"=\"\"010\"\"\",12AB010.DAT,1,activa,12AB,\"=\"\"001\"\"\",\"=\"\"1998\"\"\","
      "Verde,,12AB,\"=\"\"002\"\"\",\"=\"\"1998\"\"\",Isabela,,";
  EXPECT_EQ(cards.substr(row, pairRow.size()), pairRow);
  EXPECT_NE(cards.find(",\"=\"\"10/03/10\"\"\",2010-03-10,4,1,3,0,\"=\"\"401 402\"\"\","),
            std::string::npos)
      << cards;
  EXPECT_NE(cards.find(",\"=\"\"=1+1\"\"\"\r\n"), std::string::npos) << cards;  // never run
  const std::string birds = Slurp(Folder("x") / "pajaros.csv");
  EXPECT_NE(
      birds.find("12AB,\"=\"\"401\"\"\",\"=\"\"2026\"\"\",Rojo intenso ñ,12AB,"
                 "\"=\"\"001\"\"\",\"=\"\"1998\"\"\",12AB,\"=\"\"002\"\"\",\"=\"\"1998\"\"\"\r\n"),
      std::string::npos)
      << birds;
  EXPECT_EQ(people.find("secreto"), std::string::npos);
  ASSERT_EQ(Tool({"exportar", Folder("y").string(), "--sin-bom", "--separador", ";"}, out), 0);
  EXPECT_EQ(Slurp(Folder("y") / "criadores.csv").substr(0, 28), "numero;nombre;apellidos;ejer");
}

// Exported and imported into an empty folder, a club comes back byte for byte but for the
// passwords, which the export never holds.
TEST_F(CsvFiles, AClubGoesOutAndComesBackByteForByte) {
  std::string breeders;
  std::map<std::string, std::string> seasons;
  WriteClub(breeders, seasons);
  std::string out, err;
  ASSERT_EQ(Tool({"exportar", Folder("salida").string()}, out, &err), 0) << err;
  const fs::path empty = MakeTempDir();
  // The later --dir wins: the data folder written into is the empty one.
  ASSERT_EQ(Tool({"importar", Folder("salida").string(), "--dir", empty.string()}, out, &err), 0)
      << err;
  EXPECT_NE(out.find("Importados 6 criadores y "), std::string::npos) << out << err;
  EXPECT_NE(out.find("no tienen clave de acceso"), std::string::npos) << out;
  for (size_t i = 0; i < breeders.size(); i += 128)
    breeders.replace(i + 34, 10, std::string(10, ' '));  // the password field
  EXPECT_TRUE(Slurp(empty / "CRIADOR.DAT") == breeders);
  size_t files = 0;
  for (const auto& e : fs::directory_iterator(empty)) files += e.path().extension() == ".DAT";
  EXPECT_EQ(files, seasons.size() + 1);
  for (const auto& [name, bytes] : seasons) EXPECT_TRUE(Slurp(empty / name) == bytes) << name;
  fs::remove_all(empty);
}

// The same through a workbook: exported with --libro and imported from it, byte for byte.
TEST_F(CsvFiles, AClubGoesOutAsAWorkbookAndComesBackByteForByte) {
  std::string breeders;
  std::map<std::string, std::string> seasons;
  WriteClub(breeders, seasons);
  std::string out, err;
  const std::string book = (dir / "club.xlsx").string();
  ASSERT_EQ(Tool({"exportar", "--libro", book}, out, &err), 0) << err;
  const fs::path empty = MakeTempDir();
  ASSERT_EQ(Tool({"importar", book, "--dir", empty.string()}, out, &err), 0) << err;
  EXPECT_NE(out.find("Importados 6 criadores y "), std::string::npos) << out << err;
  for (size_t i = 0; i < breeders.size(); i += 128)
    breeders.replace(i + 34, 10, std::string(10, ' '));  // the password field
  EXPECT_TRUE(Slurp(empty / "CRIADOR.DAT") == breeders);
  for (const auto& [name, bytes] : seasons) EXPECT_TRUE(Slurp(empty / name) == bytes) << name;
  fs::remove_all(empty);
  // A file that is no workbook is told.
  std::ofstream(dir / "roto.xlsx") << "no es un zip";
  EXPECT_EQ(Tool({"importar", (dir / "roto.xlsx").string()}, out, &err), 1);
  EXPECT_NE(err.find("roto.xlsx: no es un libro .xlsx"), std::string::npos) << err;
}

// A workbook that a spreadsheet program (LibreOffice Calc) opened and saved again: shared
// strings, its own styles and date cells; it imports as the one zorvel wrote.
TEST_F(CsvFiles, AWorkbookSavedAgainByASpreadsheetImports) {
  const std::string book =
      std::string(ZORVEL_SOURCE_DIR) + "/tests/tools/data/club-guardado-por-la-hoja.xlsx";
  std::string out, err;
  ASSERT_EQ(Tool({"importar", book}, out, &err), 0) << err;
  std::vector<PairRecord> pairs;
  std::string error;
  ASSERT_TRUE(ReadSeasonPairs(dir / "12AB026.DAT", pairs, error)) << error;
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(Trimmed(pairs[0].male.ring), "12AB-001");
  EXPECT_EQ(Trimmed(pairs[0].male.variety), "Verde; claro");
  EXPECT_EQ(Trimmed(pairs[0].female.ring), "12AB-002");
  EXPECT_EQ(Trimmed(pairs[0].clutches[0].date), "10/03/26");
  EXPECT_EQ(pairs[0].clutches[0].eggs, 4);
  EXPECT_EQ(pairs[0].clutches[0].failed, 1);
  EXPECT_EQ(pairs[0].clutches[0].hatched, 3);
  EXPECT_EQ(Trimmed(pairs[0].clutches[0].rings), "501 502");
  EXPECT_EQ(ReadFile("CRIADOR.DAT").size(), 128u);
}

TEST_F(CsvFiles, EveryProblemIsToldByFileLineAndColumnAndNothingIsWritten) {
  const fs::path source = ImportSource(
      "12AB,Ana,Ruiz,2026\r\n"
      "12AB,Eva,Gil,2026\r\n"
      "9,Un nombre demasiado largo,Gil,2026\r\n");
  const std::string header = PairHeader();
  std::string good = "12AB,2026,026,,1,activa,12AB,401,2025,Verde,,12AB,402,2025,Isabela,";
  for (int k = 1; k <= 7; ++k) good += ",,,,,,,";
  good += ",";
  std::string bad = "12AB,2026,026,,2,activa,12AB,40123456,2025,Verde,,12AB,402,2025,Isabela,";
  bad += ",32/13/26,,cuatro,0,0,0,";
  for (int k = 2; k <= 7; ++k) bad += ",,,,,,,";
  bad += ",";
  std::ofstream(source / "parejas.csv") << header << "\r\n"
                                        << good << "\r\n"
                                        << bad << "\r\n"
                                        << "ZZ" << good.substr(4) << "\r\n"
                                        << good << "\r\n";  // pair 1 again
  std::string out, err;
  EXPECT_EQ(Tool({"importar", source.string()}, out, &err), 1);
  for (const char* told :
       {"criadores.csv, línea 3, columna 1 (numero): el criador 12AB está dos veces",
        "criadores.csv, línea 4, columna 2 (nombre): «Un nombre demasiado largo» no cabe (10 "
        "caracteres como mucho)",
        "parejas.csv, línea 3, columna 8 (macho_anilla): «40123456» con el criador 12AB no cabe "
        "en la anilla (10 caracteres como mucho)",
        "parejas.csv, línea 3, columna 17 (puesta1_fecha): el 32/13/26 no existe",
        "parejas.csv, línea 3, columna 19 (puesta1_huevos): «cuatro» no es un número",
        "parejas.csv, línea 4, columna 1 (criador): el criador «ZZ» no está en criadores.csv",
        "parejas.csv, línea 5, columna 5 (pareja): la pareja 1 de 12AB026.DAT está dos veces",
        "; no se ha escrito nada"})
    EXPECT_NE(err.find(told), std::string::npos) << told << "\n" << err;
  EXPECT_FALSE(Exists("CRIADOR.DAT"));
  EXPECT_FALSE(Exists("12AB026.DAT"));
}

// What a damaged file holds is told by line and column: a column twice, a row of the wrong
// length, a control byte, a number that names no breeder's file, a value too long to quote.
TEST_F(CsvFiles, WhatADamagedFileHoldsIsTold) {
  const fs::path source = Folder("entrada");
  fs::create_directory(source);
  std::ofstream(source / "criadores.csv") << "numero,nombre,apellidos,ejercicio,nombre\r\n"
                                             "12AB,Ana,Ruiz,2026,Ana\r\n"
                                             "13AB,Eva,Gil\r\n"
                                             "..,Luis,Sanz,2026,Luis\r\n"
                                             ",Luis,Sanz,2026,Luis\r\n"
                                             "14AB,Ma\x07ria,Sanz,2026,Maria\r\n";
  const std::string header = PairHeader();
  std::string row = "12AB,2026,026,,1,activa,12AB,401,2025,Verde,,12AB,402,2025,Isabela,";
  for (int k = 1; k <= 7; ++k) row += ",,,,,,,";
  row += ",";
  std::ofstream(source / "parejas.csv") << header << "\r\n"
                                        << std::string(60, 'Z') << row.substr(4) << "\r\n";
  std::string out, err;
  EXPECT_EQ(Tool({"importar", source.string()}, out, &err), 1);
  for (const char* told :
       {"criadores.csv, línea 1: la columna nombre está dos veces",
        "criadores.csv, línea 3: tiene 3 valores y la cabecera 5",
        "criadores.csv, línea 4, columna 1 (numero): «..» no vale como número de criador",
        "criadores.csv, línea 5, columna 1 (numero): falta el número de criador",
        "criadores.csv, línea 6, columna 2: hay un carácter de control (código 7) en el valor",
        "parejas.csv, línea 2, columna 1 (criador): el criador "
        "«ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ…» no está en criadores.csv"})
    EXPECT_NE(err.find(told), std::string::npos) << told << "\n" << err;
  EXPECT_FALSE(Exists("CRIADOR.DAT"));
}

// A letter the files have not is told: dropped, a problem; kept as its nearest, a warning once.
TEST_F(CsvFiles, LettersTheFilesCannotHoldAreTold) {
  const fs::path source = ImportSource("12AB,Óscar,Ávila Ó,2026\r\n");
  std::ofstream(source / "parejas.csv") << PairHeader() << "\r\n";
  std::string out, err;
  ASSERT_EQ(Tool({"importar", source.string()}, out, &err), 0) << err;
  EXPECT_NE(err.find("criadores.csv, línea 2, columna 2: aviso: «Ó» se guarda como «O»"),
            std::string::npos)
      << err;
  EXPECT_EQ(err.find("columna 3: aviso: «Ó»"), std::string::npos) << err;  // once
  EXPECT_NE(err.find("columna 3: aviso: «Á» se guarda como «A»"), std::string::npos) << err;
  std::ofstream(source / "criadores.csv") << "numero,nombre,apellidos,ejercicio\r\n"
                                             "13AB,M€rta,Gil,2026\r\n";
  EXPECT_EQ(Tool({"importar", source.string()}, out, &err), 1);
  EXPECT_NE(err.find("criadores.csv, línea 2, columna 2: «€» no se puede guardar en los archivos"),
            std::string::npos)
      << err;
}

// A sheet of thousands of cards is read in pieces on the cores: the cards go into their seasons in
// the sheet's order, and the problems are told in it, with their lines, wherever the pieces end.
TEST_F(CsvFiles, ThousandsOfCardsKeepTheSheetsOrder) {
  const fs::path source = ImportSource("12AB,Ana,Ruiz,2026\r\n");
  const std::string header = PairHeader();
  constexpr int kCards = 20000;
  const auto sheet = [&](const std::set<int>& wrong) {
    std::ofstream out(source / "parejas.csv", std::ios::binary);
    out << header << "\r\n";
    for (int i = 0; i < kCards; ++i) {
      out << "12AB," << (i % 3 ? 2026 : 2025) << ",,,,activa,12AB," << i
          << ",2025,Verde,,12AB,402,2025,Isabela,,01/04/26,," << (wrong.count(i) ? "x" : "4")
          << ",0,0,0," << std::string(43, ',') << (i % 97 ? "nada" : "\"una, \"\"nota\"\"\"")
          << "\r\n";
    }
  };
  const auto line = [](int i) { return 2 + i; };  // after the header
  const std::set<int> wrong = {5, 4999, 12345, 19999};
  sheet(wrong);
  std::string out, err;
  EXPECT_EQ(Tool({"importar", source.string()}, out, &err), 1);
  size_t at = 0;
  for (int i : wrong) {
    const std::string told = "parejas.csv, línea " + std::to_string(line(i)) +
                             ", columna 19 (puesta1_huevos): «x» no es un número";
    const size_t found = err.find(told, at);
    ASSERT_NE(found, std::string::npos) << told;
    at = found;
  }
  EXPECT_FALSE(Exists("12AB026.DAT"));

  sheet({});
  ASSERT_EQ(Tool({"importar", source.string()}, out, &err), 0) << err;
  std::vector<PairRecord> pairs;
  std::string error;
  for (const int year : {2025, 2026}) {
    ASSERT_TRUE(
        ReadSeasonPairs(dir / ("12AB0" + std::to_string(year % 100) + ".DAT"), pairs, error))
        << error;
    std::vector<std::string> rings;
    for (int i = 0; i < kCards; ++i)
      if ((i % 3 ? 2026 : 2025) == year) rings.push_back("12AB-" + std::to_string(i));
    ASSERT_EQ(pairs.size(), rings.size());
    for (size_t k = 0; k < rings.size(); ++k)
      ASSERT_EQ(Trimmed(pairs[k].male.ring), rings[k]) << year << " pair " << k + 1;
  }
}

// Dates as spreadsheets write them go in the card's eight characters; what fits stays as written.
TEST(SpreadsheetDates, AsTheCardKeepsThem) {
  struct Case {
    const char* typed;
    const char* card;
    const char* problem;
  } cases[] = {
      {"12/03/2026", "12/03/26", ""},
      {"2/3/26", "2/3/26", ""},
      {"2026-03-12", "12/03/26", ""},
      {"2026-3-2", "02/03/26", ""},
      {"01.04.98", "01.04.98", ""},
      {"", "", ""},
      {"31/02/2026", "", "el 31/02/2026 no existe"},
      {"29/02/2023", "", "el 29/02/2023 no existe"},
      {"29/02/2024", "29/02/24", ""},
      {"mañana", "", "«mañana» no es una fecha (día/mes/año)"},
  };
  for (const Case& c : cases) {
    std::string card = "x";
    EXPECT_EQ(cp437::ToUtf8(SpreadsheetDateProblem(Tx(c.typed), card)), c.problem) << c.typed;
    EXPECT_EQ(card, c.card) << c.typed;
  }
}

// A ring written whole in its column keeps one breeder part; a long date and an ISO one go in.
TEST_F(CsvFiles, ARingWrittenWholeAndSpreadsheetDates) {
  const fs::path source = ImportSource("33EF,Ana,Ruiz,2026\r\n");
  const std::string header = PairHeader();
  std::map<std::string, std::string> value = {{"criador", "33EF"},
                                              {"temporada", "2026"},
                                              {"cifras", "026"},
                                              {"pareja", "1"},
                                              {"estado", "activa"},
                                              {"macho_criador", "33EF"},
                                              {"macho_anilla", "33EF-012"},
                                              {"macho_año", "2025"},
                                              {"macho_variedad", "Verde"},
                                              {"hembra_criador", "33EF"},
                                              {"hembra_anilla", "7"},
                                              {"hembra_año", "2025"},
                                              {"puesta1_fecha", "12/03/2026"},
                                              {"puesta1_huevos", "4"},
                                              {"puesta2_fecha_iso", "2026-04-20"},
                                              {"puesta2_huevos", "5"}};
  std::string row;
  for (const std::string& c : PairColumns()) row += (row.empty() ? "" : ",") + value[c];
  std::ofstream(source / "parejas.csv") << header << "\r\n" << row << "\r\n";
  std::string out, err;
  ASSERT_EQ(Tool({"importar", source.string()}, out, &err), 0) << err;
  std::vector<PairRecord> pairs;
  std::string error;
  ASSERT_TRUE(ReadSeasonPairs(dir / "33EF026.DAT", pairs, error)) << error;
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(Trimmed(pairs[0].male.ring), "33EF-012");
  EXPECT_EQ(Trimmed(pairs[0].female.ring), "33EF-7");
  EXPECT_EQ(Trimmed(pairs[0].clutches[0].date), "12/03/26");
  EXPECT_EQ(Trimmed(pairs[0].clutches[1].date), "20/04/26");
}

// Every column is explained in the template; the clutch columns may be left out altogether.
TEST_F(CsvFiles, EveryColumnIsExplainedAndClutchesMayBeLeftOut) {
  for (const auto* columns : {&BreederColumns(), &PairColumns()})
    for (const std::string& c : *columns) EXPECT_FALSE(ColumnMeaning(c).empty()) << c;
  const fs::path source = ImportSource("12AB,Ana,Ruiz,2026\r\n");
  std::ofstream(source / "parejas.csv")
      << "criador,temporada,estado,macho_criador,macho_anilla,macho_año,macho_variedad,"
         "macho_procedencia,hembra_criador,hembra_anilla,hembra_año,hembra_variedad,"
         "hembra_procedencia,observaciones\r\n"
         "12AB,2026,activa,12AB,401,2025,Verde,,12AB,402,2025,Isabela,,\r\n";
  std::string out, err;
  ASSERT_EQ(Tool({"importar", source.string()}, out, &err), 0) << err;
  std::vector<PairRecord> pairs;
  std::string error;
  ASSERT_TRUE(ReadSeasonPairs(dir / "12AB026.DAT", pairs, error)) << error;
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(Trimmed(pairs[0].clutches[0].date), "");
  EXPECT_EQ(pairs[0].clutches[0].eggs, 0);
}

// A ring a spreadsheet stripped of its zeros is warned and kept; --anillas-con-ceros pads it,
// and the young rings of digits with it.
TEST_F(CsvFiles, RingsStrippedOfTheirZerosAreWarnedOrPadded) {
  const fs::path source = ImportSource("12AB,Ana,Ruiz,2026\r\n");
  const auto card = [](const std::string& male, const std::string& young) {
    std::map<std::string, std::string> value = {
        {"criador", "12AB"},           {"temporada", "2026"},     {"estado", "activa"},
        {"macho_criador", "12AB"},     {"macho_anilla", male},    {"macho_año", "2025"},
        {"hembra_criador", "12AB"},    {"hembra_anilla", "402"},  {"hembra_año", "2025"},
        {"puesta1_fecha", "10/03/26"}, {"puesta1_anillas", young}};
    std::string row;
    for (const std::string& c : PairColumns()) row += (row.empty() ? "" : ",") + value[c];
    return row;
  };
  const std::string header = PairHeader();
  std::ofstream(source / "parejas.csv") << header << "\r\n" << card("1", "5 *7") << "\r\n";
  std::string out, err;
  ASSERT_EQ(Tool({"importar", source.string(), "--prueba"}, out, &err), 0) << err;
  EXPECT_NE(err.find("columna 8 (macho_anilla): aviso: la anilla 1 tiene menos cifras que las "
                     "otras de 12AB (3): si la hoja le quitó los ceros, --anillas-con-ceros 3 "
                     "los pone"),
            std::string::npos)
      << err;
  ASSERT_EQ(Tool({"importar", source.string(), "--anillas-con-ceros", "3"}, out, &err), 0) << err;
  EXPECT_EQ(err.find("menos cifras"), std::string::npos) << err;
  std::vector<PairRecord> pairs;
  std::string error;
  ASSERT_TRUE(ReadSeasonPairs(dir / "12AB026.DAT", pairs, error)) << error;
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(Trimmed(pairs[0].male.ring), "12AB-001");
  EXPECT_EQ(Trimmed(pairs[0].female.ring), "12AB-402");
  EXPECT_EQ(Trimmed(pairs[0].clutches[0].rings), "005 *007");
}

// A breeder number that differs only in case is the breeder enrolled: never a second one, and
// its cards go to that breeder's season file.
TEST_F(CsvFiles, ABreederNumberInAnotherCaseIsTheSameBreeder) {
  WriteFile("CRIADOR.DAT", Bytes(MakeBreeder("12AB", "2026")));
  const fs::path source = ImportSource("12ab,Ana,Ruiz,2026\r\n");
  const std::string header = PairHeader();
  std::string row = "12ab,2026,026,,1,activa,12AB,401,2025,Verde,,12AB,402,2025,Isabela,";
  for (int k = 1; k <= 7; ++k) row += ",,,,,,,";
  row += ",";
  std::ofstream(source / "parejas.csv") << header << "\r\n" << row << "\r\n";
  std::string out, err;
  ASSERT_EQ(Tool({"importar", source.string()}, out, &err), 0) << err;
  EXPECT_NE(out.find("El criador 12ab es 12AB, ya inscrito: se conserva como está."),
            std::string::npos)
      << out;
  EXPECT_EQ(ReadFile("CRIADOR.DAT").size(), 128u);
  EXPECT_TRUE(Exists("12AB026.DAT"));
  EXPECT_EQ(ReadFile("12AB026.DAT").size(), 794u);
  EXPECT_FALSE(Exists("12ab026.DAT"));
}

TEST_F(CsvFiles, ATrialWritesNothingAndAnExistingCardIsReplacedOnlyWhenAsked) {
  std::string out, err;
  ASSERT_EQ(Tool({"importar", "--plantilla", Folder("plantilla").string()}, out, &err), 0) << err;
  // Under the header, what each column holds, in a row the import passes over.
  EXPECT_EQ(Slurp(Folder("plantilla") / "criadores.csv"),
            "\xEF\xBB\xBFnumero,nombre,apellidos,ejercicio\r\n"
            "\"# número de criador, como en las fichas (12AB)\",nombre (10 letras como mucho),"
            "apellidos (20 letras como mucho),año de la temporada en curso (2026)\r\n"
            "12AB,Ana,Ruiz Gil,\"=\"\"2026\"\"\"\r\n");
  ASSERT_EQ(Tool({"importar", Folder("plantilla").string(), "--prueba"}, out, &err), 0) << err;
  EXPECT_NE(out.find("12AB026.DAT: 1 parejas nuevas"), std::string::npos) << out;
  EXPECT_NE(out.find("No se ha escrito nada"), std::string::npos) << out;
  EXPECT_FALSE(Exists("12AB026.DAT"));
  ASSERT_EQ(Tool({"importar", Folder("plantilla").string()}, out, &err), 0) << err;
  const std::string first = ReadFile("12AB026.DAT");
  ASSERT_EQ(first.size(), 794u);
  PairRecord card;
  std::memcpy(&card, first.data(), sizeof card);
  EXPECT_EQ(Trimmed(card.male.ring), "12AB-401");
  EXPECT_EQ(Trimmed(card.clutches[0].date), "10/03/26");
  EXPECT_EQ(card.clutches[0].eggs, 4);
  EXPECT_EQ(Trimmed(card.clutches[0].rings), "501 502 503");
  // The same again: the breeder is kept, the card is not replaced unless asked.
  EXPECT_EQ(Tool({"importar", Folder("plantilla").string()}, out, &err), 1);
  EXPECT_NE(err.find("la pareja 1 de 12AB026.DAT ya existe; --reemplazar"), std::string::npos)
      << err;
  ASSERT_EQ(Tool({"importar", Folder("plantilla").string(), "--reemplazar"}, out, &err), 0) << err;
  EXPECT_NE(out.find("ya está inscrito: se conserva"), std::string::npos) << out;
  EXPECT_EQ(ReadFile("12AB026.DAT"), first);
  EXPECT_EQ(ReadFile("CRIADOR.DAT").size(), 128u);
}

// Young rings written either way are taken as written; one of another breeder's is imported and
// told, as the card tells it.
TEST_F(CsvFiles, AYoungRingOfAnotherBreederIsImportedAndTold) {
  std::string out, err;
  ASSERT_EQ(Tool({"importar", "--plantilla", Folder("hoja").string()}, out, &err), 0) << err;
  std::string sheet = Slurp(Folder("hoja") / "parejas.csv");
  const size_t at = sheet.find("501 502 503");
  ASSERT_NE(at, std::string::npos);
  sheet.replace(at, 11, "12AB-501 502 34CD-503");
  std::ofstream(Folder("hoja") / "parejas.csv", std::ios::binary) << sheet;
  ASSERT_EQ(Tool({"importar", Folder("hoja").string()}, out, &err), 0) << err;
  EXPECT_NE(err.find("parejas.csv, línea 3, columna 23 (puesta1_anillas): aviso: la anilla "
                     "34CD-503 es de otro criador"),
            std::string::npos)
      << err;
  EXPECT_EQ(err.find("12AB-501"), std::string::npos) << err;
  PairRecord card;
  std::memcpy(&card, ReadFile("12AB026.DAT").data(), sizeof card);
  EXPECT_EQ(Trimmed(card.clutches[0].rings), "12AB-501 502 34CD-503");
}
