/*
 * Checks the screen that works out the young of a pair, and the settings screen behind its
 * figures. The parents reach it in three ways: as typed varieties, as birds found by ring, or as a
 * numbered card of the working season. One result is then shown in several views that single keys
 * switch, and the print job follows the view on the screen. Most expected shares come from the 3 %
 * recombination between bruno and ágata, so a change of that default changes the fractions here.
 */
#include "genetics/genetics.h"
#include "tests/support/program_fixture.h"
#include "tests/support/records.h"

namespace {

class PairColoursScreen : public ProgramTest {
 protected:
  // The keys that type a variety for each parent and ask for the young.
  void TypeVarieties(const std::string& cock, const std::string& hen) {
    // The form runs breeder, number, year and variety for the cock, the same four for the hen,
    // then breeder and number of a card. Three Enters reach the cock's variety, and four more from
    // there the hen's.
    Keys({keys::Enter, keys::Enter, keys::Enter, cock, keys::Enter, keys::Enter, keys::Enter,
          keys::Enter, hen, keys::End});
  }
  std::string Row(int row) const { return TrimRight(TextAt(row, 3, 76)); }
  // Breeder 12AB, working season 2026: its second card pairs 401 and 402 of 2024, and the cock
  // was written plain on a card of 2025.
  void Cards() {
    WriteFile("CRIADOR.DAT", Bytes(MakeBreeder("12AB", "2026")));
    // The same cock is Verde here and Verde /isabela in the next season, so the tests can tell
    // which card his variety is taken from.
    WriteSeason("12AB025.DAT",
                {MakePair("12AB-401", "2024", "12AB-402", "2024", "Verde", "Verde")});
    WriteSeason("12AB026.DAT",
                {MakePair("12AB-403", "2024", "12AB-404", "2024", "Bruno", "Verde"),
                 MakePair("12AB-401", "2024", "12AB-402", "2024", Tx("Verde /isabela"), "Verde")});
  }
};

}  // namespace

TEST_F(PairColoursScreen, TwoTypedVarietiesWithTheFoot) {
  TypeVarieties("Verde /isabela", "Verde");
  EXPECT_FALSE(Run(ShowPairColours));
  EXPECT_EQ(Row(3), "Macho: Verde /isabela");
  EXPECT_EQ(Row(4), "Hembra: Verde");
  EXPECT_EQ(Row(5), "Lo que se ve");
  EXPECT_EQ(Row(7), "Machos");
  // Sons get a plain Z from the hen, which hides whatever the cock gives them, so they all look
  // alike.
  EXPECT_EQ(Row(8), "        1/1    100 %  negro");
  EXPECT_EQ(Row(9), "");
  EXPECT_EQ(Row(10), "Hembras");
  // Isabela is bruno and ágata together on one Z. With 3 % recombination the cock hands on an
  // unchanged Z in 97 % of cases, split between two kinds: 97/200 each. The exchanged ones, bruno
  // alone or ágata alone, share the other 3 %: 3/200 each.
  EXPECT_EQ(Row(11), "     97/200   48,5 %  isabela");
  EXPECT_EQ(Row(12), "     97/200   48,5 %  negro");
  EXPECT_EQ(Row(13), "      3/200    1,5 %  bruno");
  EXPECT_EQ(Row(14), "      3/200    1,5 %  ágata");
  EXPECT_EQ(Row(20), "Ajustes: recombinación bruno-ágata 3 %, ágata-pastel 50 %, pastel-marfil");
  EXPECT_EQ(Row(21), "50 % (ajustables)");
  EXPECT_EQ(Row(22), "Blanco dominante doble: muere en el huevo (discutido)");
  EXPECT_EQ(Row(23), "Lo que no se ve se supone sin factores");
}

TEST_F(PairColoursScreen, TheViewsTheKeysToggle) {
  TypeVarieties("Verde /isabela", "Verde");
  Keys({"c"});
  EXPECT_FALSE(Run(ShowPairColours));
  EXPECT_EQ(Row(5), "Con portadores");
  // The single row of males in the plain view is divided here by what they carry, with the same
  // 97/200 as the hens.
  EXPECT_EQ(Row(8), "     97/200   48,5 %  negro");
  EXPECT_EQ(Row(9), "     97/200   48,5 %  negro /isabela");
  TypeVarieties("Verde /isabela", "Verde");
  Keys({"g"});
  EXPECT_FALSE(Run(ShowPairColours));
  EXPECT_EQ(Row(5), "Genotipo");
  EXPECT_EQ(Row(8), "     97/200   48,5 %  Z[+,+]/Z[+,+]");
  TypeVarieties("Verde /isabela", "Verde");
  // v returns from the genotypes to the plain view, where the males are one row again.
  Keys({"g", "v"});
  EXPECT_FALSE(Run(ShowPairColours));
  EXPECT_EQ(Row(8), "        1/1    100 %  negro");
}

TEST_F(PairColoursScreen, ThePhaseOfTheCockIsAskedWhenItIsOpen) {
  // Two factors named apart do not tell whether they lie on the same Z (cis) or on different ones
  // (trans), and the shares depend on it. Verde /isabela leaves no such doubt, so it is not asked
  // there.
  TypeVarieties("Negro /bruno /ágata", "Negro");
  EXPECT_FALSE(Run(ShowPairColours));
  EXPECT_EQ(Row(8), "¿Fase? [c]is, [t]rans, [d]esconocida");
  TypeVarieties("Negro /bruno /ágata", "Negro");
  Keys({"t"});
  EXPECT_FALSE(Run(ShowPairColours));
  // In trans each Z of the cock has one of the two factors, so bruno alone is an unchanged Z:
  // 97/200, where Verde /isabela gave 3/200.
  EXPECT_EQ(Row(11), "     97/200   48,5 %  bruno");
  EXPECT_TRUE(ScreenShows("Fase del macho: trans"));
}

TEST_F(PairColoursScreen, DeadEggsAndPages) {
  TypeVarieties("Blanco dominante", "Blanco dominante");
  EXPECT_FALSE(Run(ShowPairColours));
  // Of four eggs one is double and dies, two are single and one has none. Over the three that
  // live, the single ones are 2/3.
  EXPECT_EQ(Row(8), "        2/3   66,7 %  blanco dominante");
  EXPECT_EQ(Row(18), "no viables (blanco dominante doble, discutido): 1/4 de los huevos");
  EXPECT_EQ(Row(19), "fecundados; porcentajes sobre las crías viables");
  // Sixteen genotypes: two pages.
  TypeVarieties("Verde /bruno /ágata", "Verde jaspe SD");
  // An unknown phase weighs cis and trans equally, so each of the cock's four kinds of Z comes to
  // (48,5 + 1,5) / 2 = 25 %. With jaspe passed on or not that makes eight genotypes per sex, each
  // 1/4 x 1/2 = 1/8.
  Keys({"d", "g"});
  EXPECT_FALSE(Run(ShowPairColours));
  EXPECT_EQ(TrimRight(TextAt(5, 40, 40)), "Página 1 de 2 (AvPág RePág)");
  EXPECT_EQ(Row(7), "Machos");
  TypeVarieties("Verde /bruno /ágata", "Verde jaspe SD");
  Keys({"d", "g", keys::PgDn});
  EXPECT_FALSE(Run(ShowPairColours));
  EXPECT_EQ(TrimRight(TextAt(5, 40, 40)), "Página 2 de 2 (AvPág RePág)");
  // The hens begin on the first page, so their heading is repeated with "(sigue)".
  EXPECT_EQ(Row(7), "Hembras (sigue)");
  EXPECT_EQ(Row(15), "        1/8   12,5 %  Z[b,ag]/W J:+/J");
}

TEST_F(PairColoursScreen, WhatStopsTheCrossIsTold) {
  TypeVarieties("Verde pintón", "Verde");
  EXPECT_FALSE(Run(ShowPairColours));
  // The word that was not understood is told back without its accent.
  EXPECT_TRUE(ScreenShows("entiendo 'pinton'."));
  Keys({keys::Enter, keys::Enter, keys::Enter, "Verde", keys::End});
  EXPECT_FALSE(Run(ShowPairColours));
  EXPECT_TRUE(ScreenShows("Falta la hembra"));
  // Eight Enters pass over both birds to the card's breeder and number. No records are written in
  // this test, so the breeder is not found.
  Keys({keys::Enter, keys::Enter, keys::Enter, keys::Enter, keys::Enter, keys::Enter, keys::Enter,
        keys::Enter, "12AB", keys::Enter, "1", keys::End});
  EXPECT_FALSE(Run(ShowPairColours));
  EXPECT_TRUE(ScreenShows("inscrito."));
}

TEST_F(PairColoursScreen, BirdsOfTheRecordsByRingOrAsThePairOfACard) {
  Cards();
  // The ring is found though its letters are typed small, and the variety is that of the 2026
  // card, not the plain one of 2025.
  Keys({"12ab", keys::Enter, "401", keys::Enter, "2024", keys::Enter, keys::Enter, "12AB",
        keys::Enter, "402", keys::Enter, "2024", keys::End});
  EXPECT_FALSE(Run(ShowPairColours));
  EXPECT_EQ(Row(3), "Macho: 12AB-401 (2024) Verde /isabela");
  EXPECT_EQ(Row(4), "Hembra: 12AB-402 (2024) Verde");
  EXPECT_EQ(Row(11), "     97/200   48,5 %  isabela");
  // The number counts the cards of the working season, 2026: card 2 is the same pair and gives the
  // same young, and card 3 does not exist.
  Keys({keys::Enter, keys::Enter, keys::Enter, keys::Enter, keys::Enter, keys::Enter, keys::Enter,
        keys::Enter, "12AB", keys::Enter, "2", keys::End});
  EXPECT_FALSE(Run(ShowPairColours));
  EXPECT_EQ(Row(3), "Macho: 12AB-401 (2024) Verde /isabela");
  EXPECT_EQ(Row(11), "     97/200   48,5 %  isabela");
  Keys({keys::Enter, keys::Enter, keys::Enter, keys::Enter, keys::Enter, keys::Enter, keys::Enter,
        keys::Enter, "12AB", keys::Enter, "3", keys::End});
  EXPECT_FALSE(Run(ShowPairColours));
  EXPECT_TRUE(ScreenShows("La pareja nº 3 no está en la"));
}

TEST_F(PairColoursScreen, PrintsTheViewShown) {
  TypeVarieties("Verde /isabela", "Verde");
  Keys({"c", "i", "x"});
  EXPECT_FALSE(Run(ShowPairColours));
  ASSERT_EQ(printer.jobs.size(), 1u);
  const std::string& text = printer.jobs[0].second;
  EXPECT_EQ(text.rfind(Tx("Crías de una pareja: Con portadores\r\nMacho: Verde /isabela\r\n"), 0),
            0u)
      << text;
  EXPECT_NE(text.find(Tx("     97/200   48,5 %  negro /isabela\r\n")), std::string::npos);
  EXPECT_NE(text.find(Tx("Lo que no se ve se supone sin factores\r\n")), std::string::npos);
}

TEST_F(PairColoursScreen, TheSettingsScreenSavesWhatIsTypedAndRefusesWhatIsNot) {
  EXPECT_FALSE(Run(EditGeneticsSettings));
  EXPECT_EQ(TrimRight(TextAt(2, 3, 55)), "Recombinación bruno-ágata (%)");
  EXPECT_EQ(TrimRight(TextAt(2, 60, 14)), "3,0");
  EXPECT_EQ(TrimRight(TextAt(5, 3, 55)), "Blanco dominante doble: muere en el huevo (discutido)");
  EXPECT_EQ(TrimRight(TextAt(20, 3, 55)), "Frecuencia en los fundadores: blanco dominante (%)");
  EXPECT_EQ(TrimRight(TextAt(23, 3, 55)), "Modelo del mosaico (discutido)");
  EXPECT_EQ(TrimRight(TextAt(23, 60, 14)), "no");
  Keys({keys::Esc});
  EXPECT_TRUE(Run(EditGeneticsSettings));
  EXPECT_FALSE(Exists("ZORGEN.CFG"));
  // Half is the most two factors can recombine, as that is already independent inheritance. A
  // refused value leaves no file behind.
  Keys({"60", keys::End});
  EXPECT_FALSE(Run(EditGeneticsSettings));
  EXPECT_TRUE(ScreenShows("va de 0 a 50"));
  EXPECT_FALSE(Exists("ZORGEN.CFG"));
  // Three Enters go from the first setting, on row 2, to the dominant white one on row 5. The
  // decimal comma is kept in the file and the N is written small.
  Keys({"2,5", keys::Enter, keys::Enter, keys::Enter, "N", keys::End, "x"});
  EXPECT_TRUE(Run(EditGeneticsSettings));
  EXPECT_NE(ReadFile("ZORGEN.CFG").find("recombinacion_bruno_agata=2,5\r\n"), std::string::npos);
  EXPECT_NE(ReadFile("ZORGEN.CFG").find("blanco_dominante_letal=n\r\n"), std::string::npos);
  // What the file holds and cannot be read is told before the screen.
  WriteFile("ZORGEN.CFG", "generaciones=40\r\n");
  EXPECT_FALSE(Run(EditGeneticsSettings));
  EXPECT_TRUE(ScreenShows("línea 1: no se"));
}
