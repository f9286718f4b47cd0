/*
 * Checks the texts made from a cross: rounded percentages, the report with its foot, the CSV and
 * the one-line summary. CrossOf goes from variety words to a result, and the report functions turn
 * its exact fractions into text. Most outputs are compared literally, so wording, spacing, line
 * ends and row order are all held fixed here.
 */
#include "breeding/colour_report.h"

#include <gtest/gtest.h>

namespace {

// The settings reach the crossing rules alone; the words are read under the default variety rules.
CrossResult CrossOf(const char* cock, const char* hen, const GeneticsSettings& s = {}) {
  ColourParent father, mother;
  std::string error;
  EXPECT_TRUE(ParentOf(ReadVariety(cock, Sex::Male), false, CockPhase::Unknown, father, error));
  EXPECT_TRUE(ParentOf(ReadVariety(hen, Sex::Hen), true, CockPhase::Unknown, mother, error));
  return Cross(father, mother, CrossRulesOf(s));
}

// The constructor keeps p and q as given, while GMP arithmetic expects lowest terms. The
// denominator must not be 0.
mpq_class Q(long p, long q) {
  mpq_class f(p, q);
  f.canonicalize();
  return f;
}

}  // namespace

TEST(ColourReport, PercentagesRoundHalfUpFromTheExactValue) {
  struct Case {
    long p, q;
    const char* share;
    const char* csv;
  };
  // 1/2000 is exactly 0.05 % and rounds up to 0,1, while 1/2001 lies just below and becomes "<0,1
  // %" rather than zero. In the same way 1999/2000 is 99.95 %, which would round to 100, so ">99,9
  // %" keeps "100 %" for the whole. The CSV has no such marks: four decimals and a point, even
  // when that gives 0.0000.
  const Case cases[] = {
      {97, 200, "48,5 %", "48.5000"},     {1, 1, "100 %", "100.0000"},
      {1, 3, "33,3 %", "33.3333"},        {2, 3, "66,7 %", "66.6667"},
      {1, 2000, "0,1 %", "0.0500"},       {1, 2001, "<0,1 %", "0.0500"},
      {1999, 2000, ">99,9 %", "99.9500"}, {1, 20000000, "<0,1 %", "0.0000"},
      {3, 200, "1,5 %", "1.5000"},        {1, 8, "12,5 %", "12.5000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShareText(Q(c.p, c.q)), c.share) << c.p << "/" << c.q;
    EXPECT_EQ(CsvPercent(Q(c.p, c.q)), c.csv) << c.p << "/" << c.q;
  }
}

TEST(ColourReport, TheStandardOutputWithTheDeadEggsAndTheFoot) {
  // The dead eggs get one line after both sexes, since their share is the same in each. The empty
  // arguments leave the defaults, which print no line on the cock's phase.
  EXPECT_EQ(
      ColourReport(CrossOf("Blanco dominante", "Blanco dominante"), ColourView::Visible, {}, {}),
      "Machos\n"
      "2/3  66,7 %  blanco dominante\n"
      "1/3  33,3 %  amarillo\n"
      "\n"
      "Hembras\n"
      "2/3  66,7 %  blanco dominante\n"
      "1/3  33,3 %  amarillo\n"
      "\n"
      "no viables (blanco dominante doble, discutido): 1/4 de los huevos fecundados; "
      "porcentajes sobre las crías viables\n"
      "Ajustes: recombinación bruno-ágata 3 %, ágata-pastel 50 %, pastel-marfil 50 % "
      "(ajustables)\n"
      "Blanco dominante doble: muere en el huevo (discutido)\n"
      "Lo que no se ve se supone sin factores\n");
  GeneticsSettings s;
  // Tenths of a percent: 25 prints as 2,5 % and 500 as 50 %, without a zero decimal.
  s.recombination = {25, 500, 125};
  s.lethalDominantWhite = false;
  const auto foot =
      ColourFoot(CrossOf("Negro /bruno /ágata", "Negro", s), s, {true, CockPhase::Unknown});
  // The line on double dominant white stands even though neither parent is white.
  EXPECT_EQ(foot, (std::vector<std::string>{
                      "Ajustes: recombinación bruno-ágata 2,5 %, ágata-pastel 50 %, pastel-marfil "
                      "12,5 % (ajustables)",
                      "Blanco dominante doble: vive (discutido)",
                      "Fase del macho: desconocida (mitad cis, mitad trans)",
                      "Lo que no se ve se supone sin factores"}));
}

TEST(ColourReport, TheCsvHeaderRowsAndDeadEggs) {
  const std::string csv = ColourCsv(CrossOf("Verde /isabela", "Verde"));
  // The UTF-8 byte order mark, three bytes long, which is why the header is looked for from offset
  // 3.
  EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
  const std::string header = "sexo,fraccion,por_ciento,color,con_portadores,genotipo\r\n";
  EXPECT_EQ(csv.substr(3, header.size()), header);
  // Unquoted, the first field is ="97/200", a formula that yields text, so a spreadsheet does not
  // turn the fraction into a date or a number. The genotype is quoted for its commas. The leading
  // line end and the two rows in one search string fix where the first begins and that the second
  // follows it.
  EXPECT_NE(
      csv.find("\r\nmacho,\"=\"\"97/200\"\"\",48.5000,negro,negro,\"Z[+,+]/Z[+,+]\"\r\n"
               "macho,\"=\"\"97/200\"\"\",48.5000,negro,negro /isabela,\"Z[+,+]/Z[b,ag]\"\r\n"),
      std::string::npos)
      << csv;
  EXPECT_NE(csv.find("\r\nhembra,\"=\"\"3/200\"\"\",1.5000,ágata,ágata,\"Z[+,ag]/W\"\r\n"),
            std::string::npos);
  // Every sex's rows sum to one; the dead eggs come last, as their share of the eggs.
  const std::string white = ColourCsv(CrossOf("Blanco dominante", "Blanco dominante"));
  EXPECT_EQ(white.substr(3 + header.size()),
            "macho,\"=\"\"2/3\"\"\",66.6667,blanco dominante,blanco dominante,W:+/W\r\n"
            "macho,\"=\"\"1/3\"\"\",33.3333,amarillo,amarillo,W:+/+\r\n"
            "macho,\"=\"\"1/4\"\"\",25.0000,no viables,no viables,W:W/W\r\n"
            "hembra,\"=\"\"2/3\"\"\",66.6667,blanco dominante,blanco dominante,W:+/W\r\n"
            "hembra,\"=\"\"1/3\"\"\",33.3333,amarillo,amarillo,W:+/+\r\n"
            "hembra,\"=\"\"1/4\"\"\",25.0000,no viables,no viables,W:W/W\r\n");
}

TEST(ColourReport, TheLikeliestColoursInOneLine) {
  // All the sons look negro, yet the share is 50 %: carriers are counted apart. Among equal shares
  // the first in text order is named, so bruno goes before negro.
  EXPECT_EQ(LikeliestColours(CrossOf("Verde /bruno", "Verde")),
            "machos 50,0 % negro; hembras 50,0 % bruno");
}
