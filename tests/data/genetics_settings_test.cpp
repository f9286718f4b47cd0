/*
 * Checks the genetics settings kept in ZORGEN.CFG, one name=value per line, and the percentages in
 * them, which are held as whole tenths. Reading starts from the defaults and replaces a value only
 * where its line is understood; other lines are reported by number and the reading goes on. Saving
 * writes the settings in a fixed order with a comma for decimals and CR LF line ends.
 */
#include "data/genetics_settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/program_fixture.h"

namespace {

class GeneticsSettingsTest : public ProgramTest {};

}  // namespace

TEST_F(GeneticsSettingsTest, NoFileGivesTheDefaultsAndSavingWritesThemInOrder) {
  const GeneticsSettingsReading none = ReadGeneticsSettings(dir);
  EXPECT_TRUE(none.problems.empty());
  // In tenths of a percent: 30 is written 3,0 and 500 is written 50,0.
  EXPECT_EQ(none.settings.recombination, (std::array<int, 3>{30, 500, 500}));
  EXPECT_TRUE(none.settings.lethalDominantWhite);
  std::string error;
  ASSERT_TRUE(SaveGeneticsSettings(dir, none.settings, error)) << error;
  const std::string text = ReadFile("ZORGEN.CFG");
  // Looking backwards from position 0 can only match at the very start, so this checks that the
  // file begins with these lines.
  EXPECT_EQ(text.rfind("recombinacion_bruno_agata=3,0\r\nrecombinacion_agata_pastel=50,0\r\n"
                       "recombinacion_pastel_marfil=50,0\r\nblanco_dominante_letal=s\r\n",
                       0),
            0u);
  EXPECT_NE(text.find("\r\nblanco_dominante_letal=s\r\nfrecuencia_bruno=5,0\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("\r\nfrecuencia_blanco_dominante=5,0\r\ngeneraciones=4\r\n"
                      "portadores_anotados=comprobar\r\nmosaico=no\r\n"),
            std::string::npos);
  // The last twelve characters are this whole line with its line end, so nothing follows it.
  EXPECT_EQ(text.substr(text.size() - 12), "mosaico=no\r\n");
}

TEST_F(GeneticsSettingsTest, ReadingTakesCommasPointsBlanksAndLfAndTellsWhatItCannotRead) {
  WriteFile("ZORGEN.CFG",
            " recombinacion_bruno_agata = 2.5 \n"
            "recombinacion_agata_pastel=51\r\n"
            "blanco_dominante_letal=n\r\n"
            "frecuencia_opal=0,05\r\n"
            "frecuencia_feo=12,5\r\n"
            "color=verde\r\n"
            "\r\n"
            "generaciones=13\r\n"
            "mosaico=ligado al sexo\r\n"
            "portadores_anotados=usar\n");
  const GeneticsSettingsReading r = ReadGeneticsSettings(dir);
  EXPECT_EQ(r.settings.recombination, (std::array<int, 3>{25, 500, 500}));
  EXPECT_FALSE(r.settings.lethalDominantWhite);
  EXPECT_EQ(r.settings.frequency[5], 50);   // opal: 0,05 has two decimals
  EXPECT_EQ(r.settings.frequency[7], 125);  // feo
  EXPECT_EQ(r.settings.generations, 4);
  EXPECT_TRUE(r.settings.mosaicSexLinked);
  EXPECT_TRUE(r.settings.useDeclaredCarriers);
  EXPECT_EQ(r.problems, (std::vector<std::string>{
                            "ZORGEN.CFG, línea 2: no se entiende; se usa el valor por defecto",
                            "ZORGEN.CFG, línea 4: no se entiende; se usa el valor por defecto",
                            "ZORGEN.CFG, línea 6: no se entiende; se usa el valor por defecto",
                            "ZORGEN.CFG, línea 8: no se entiende; se usa el valor por defecto"}));
}

TEST(GeneticsTenths, PercentagesWithOneDecimalAtMost) {
  int t = -1;
  for (auto [text, tenths] : {std::pair{"3", 30}, {"2,5", 25}, {"0.1", 1}, {"50", 500}, {"0", 0}}) {
    EXPECT_TRUE(ParseTenths(text, 0, 500, t)) << text;
    EXPECT_EQ(t, tenths) << text;
  }
  // 50,1 is well formed but makes 501 tenths, one above the limit; the others fail by their form
  // or sign.
  for (const char* bad : {"", "50,1", "2,55", "3,", ",5", "-1", "1e1", "3 %", "tres"})
    EXPECT_FALSE(ParseTenths(bad, 0, 500, t)) << bad;
  // The lower limit is checked as well: 0 is refused once the least allowed is 1.
  EXPECT_FALSE(ParseTenths("0", 1, 500, t));
  EXPECT_EQ(TenthsText(30, true), "3");
  EXPECT_EQ(TenthsText(30, false), "3,0");
  EXPECT_EQ(TenthsText(125, true), "12,5");
}
