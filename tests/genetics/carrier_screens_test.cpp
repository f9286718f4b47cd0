/*
 * Drives the screens for hidden colour factors with typed keys and checks the rows, messages and
 * print jobs they produce. Keys have to be queued before the Run that reads them, and the screen
 * is read after it. The birds come from the shared family, whose records start with a
 * contradiction about bruno; Cards2026("Bruno") clears it, so tests that need bruno computed call
 * it first. What is printed lands in printer, where the text is compared with the rows on the
 * screen.
 */
#include "genetics/genetics.h"
#include "tests/support/carrier_family.h"

namespace {

class CarrierScreens : public CarrierFamilyTest {
 protected:
  // Takes 76 characters from column 3. Only the right end is trimmed, so the indent of continued
  // lines is still compared and a blank row gives "".
  std::string Row(int row) const { return TrimRight(TextAt(row, 3, 76)); }
};

}  // namespace

// A bird's every factor: words, the frequency and the factor that cannot be computed.
TEST_F(CarrierScreens, ABirdsFactorsInWords) {
  Keys({"12AB", keys::Enter, "4", keys::Enter, "2024", keys::End});
  EXPECT_FALSE(Run(ShowBirdCarriers));
  EXPECT_EQ(Row(3), "12AB-4 (2024) Verde, macho");
  EXPECT_EQ(Row(5), "Factor           Frec.   Lo que muestra y lo que lleva");
  // An even chance of carrying, after two green daughters who each had 1/2 of showing bruno: 1/2 x
  // 1/4 = 1/8 against 1/2, so 1/8 in 5/8 = 1/5.
  EXPECT_EQ(Row(6), "bruno              5 %   no lo muestra; portador 20,0 %");
  // A factor that shows in a single dose cannot be hidden: a bird that does not show it does not
  // carry it.
  EXPECT_EQ(Row(18), "jaspe              5 %   no lo muestra; no puede ser portador");
  EXPECT_EQ(Row(20), "blanco dominante   5 %   no lo muestra; no puede ser portador");
  // A bird of unknown sex: as a male and as a hen.
  Keys({"12AB", keys::Enter, "8", keys::Enter, "2025", keys::End});
  EXPECT_FALSE(Run(ShowBirdCarriers));
  EXPECT_EQ(Row(3), "12AB-8 (2025), sexo desconocido");
  // Both 10,0 % are one chance, that the Z from the father has bruno. A second Z hides it in a
  // male; a hen has no other Z, so she shows it.
  EXPECT_EQ(Row(6), "bruno              5 %   si es macho: no lo muestra; portador 10,0 %");
  EXPECT_EQ(Row(7), "                         si es hembra: lo muestra con 10,0 %; una hembra no");
  EXPECT_EQ(Row(8), "                           puede ser portadora");
  EXPECT_EQ(TrimRight(TextAt(23, 3, 40)), "Página 1 de 3 (AvPág RePág)");
  // The hen of the family that cannot be: bruno is not computed for her.
  Keys({"12AB", keys::Enter, "13", keys::Enter, "2025", keys::End});
  EXPECT_FALSE(Run(ShowBirdCarriers));
  EXPECT_EQ(Row(6), "bruno              5 %   sin calcular: hay colores que no pueden ser (mira");
  EXPECT_EQ(Row(7), "                           Revisar colores)");
  Keys({"12AB", keys::Enter, "99", keys::Enter, "2024", keys::End});
  EXPECT_FALSE(Run(ShowBirdCarriers));
  EXPECT_TRUE(ScreenShows("No encuentro 12AB-99 (2024)"));
}

TEST_F(CarrierScreens, AFactorsCarriersFromTheThreshold) {
  // The family still holds its contradiction here, so the message stands in place of the list.
  Keys({"bruno", keys::End});
  EXPECT_FALSE(Run(ShowFactorCarriers));
  EXPECT_TRUE(ScreenShows("Estos colores no pueden ser"));
  EXPECT_TRUE(ScreenShows("de un macho bruno es bruna."));
  Cards2026("Bruno");
  // The capital is accepted and the heading gives the factor's own spelling. With 15 as the
  // threshold 20,0 % is listed, and the empty row 7 proves that nobody else is.
  Keys({"Bruno", keys::Enter, "15", keys::End});
  EXPECT_FALSE(Run(ShowFactorCarriers));
  EXPECT_EQ(Row(3), "Portadores de bruno desde el 15 % (frecuencia en los fundadores: 5 %)");
  EXPECT_EQ(Row(5), "12AB-1 (2023) Verde  macho  no lo muestra; portador seguro");
  EXPECT_EQ(Row(6), "12AB-4 (2024) Verde  macho  no lo muestra; portador 20,0 %");
  EXPECT_EQ(Row(7), "");
  Keys({"Bruno", keys::Enter, "15", keys::End, "i", "x"});
  EXPECT_FALSE(Run(ShowFactorCarriers));
  ASSERT_EQ(printer.jobs.size(), 1u);
  EXPECT_EQ(printer.jobs[0].second,
            Tx("PORTADORES DE UN FACTOR\r\n"
               "Portadores de bruno desde el 15 % (frecuencia en los fundadores: 5 %)\r\n\r\n"
               "12AB-1 (2023) Verde  macho  no lo muestra; portador seguro\r\n"
               "12AB-4 (2024) Verde  macho  no lo muestra; portador 20,0 %\r\n\f\r\n"));
  EXPECT_EQ(printer.begun[0].title, "ZORVEL: portadores de bruno");
  // Ninety-nine: nobody but the proven carrier.
  Keys({"opal", keys::Enter, "99", keys::End});
  EXPECT_FALSE(Run(ShowFactorCarriers));
  // Birds of unknown sex are left out of the list, which is why the sentence speaks of known sex.
  EXPECT_EQ(Row(5), "Ningún pájaro de sexo conocido llega.");
  Keys({"pinto", keys::End});
  EXPECT_FALSE(Run(ShowFactorCarriers));
  EXPECT_TRUE(ScreenShows("No conozco el factor 'pinto'."));
  Keys({"opal", keys::Enter, "150", keys::End});
  EXPECT_FALSE(Run(ShowFactorCarriers));
  EXPECT_TRUE(ScreenShows("La probabilidad va de 0"));
}

TEST_F(CarrierScreens, TheReviewOfTheColours) {
  EXPECT_FALSE(Run(ShowColourReview));
  EXPECT_EQ(Row(3), "Problemas en los colores: 1");
  // A hen has her only Z from her father, so a brown cock cannot have a green daughter: 12AB-10
  // and 12AB-13 cannot both be right.
  EXPECT_EQ(Row(5), "Estos colores no pueden ser (bruno): revisa el color o los padres de uno de");
  EXPECT_EQ(Row(6), "  estos pájaros: 12AB-10 (2023) Bruno, 12AB-13 (2025) Verde. La hija de un");
  Keys({"i", "x"});
  EXPECT_FALSE(Run(ShowColourReview));
  ASSERT_EQ(printer.jobs.size(), 1u);
  EXPECT_NE(printer.jobs[0].second.find(Tx("  macho bruno es bruna.\r\n")), std::string::npos);
  Cards2026("Bruno");
  EXPECT_FALSE(Run(ShowColourReview));
  EXPECT_EQ(Row(3), "No hay problemas en los colores.");
}

// The young of two birds "según el pedigrí" and back; typed varieties cannot be.
TEST_F(CarrierScreens, TheYoungOfAPairAsThePedigreeHasThem) {
  Cards2026("Bruno");
  // Fills ring, number and year of both birds; the second Enter after 2024 passes over the cock's
  // variety. The keys in more are queued behind the End.
  const auto birds = [&](std::initializer_list<std::string> more) {
    Keys({"12AB", keys::Enter, "4", keys::Enter, "2024", keys::Enter, keys::Enter, "12AB",
          keys::Enter, "5", keys::Enter, "2023", keys::End});
    Keys(more);
  };
  // The cock carries bruno with 1/5 after his two green daughters: a daughter of his is brown
  // with 1/10.
  birds({"p"});
  EXPECT_FALSE(Run(ShowPairColours));
  EXPECT_EQ(Row(5), "Lo que se ve, según el pedigrí");
  EXPECT_EQ(Row(11), "       9/10   90,0 %  negro");
  EXPECT_EQ(Row(12), "       1/10   10,0 %  bruno");
  EXPECT_EQ(Row(23), "Según el pedigrí; frecuencia en los fundadores: bruno 5 %");
  birds({"p", "i", "x"});
  EXPECT_FALSE(Run(ShowPairColours));
  ASSERT_EQ(printer.jobs.size(), 1u);
  // rfind from position 0 can match only at the very start of the job.
  EXPECT_EQ(printer.jobs[0].second.rfind(Tx("Crías de una pareja: Lo que se ve, según el pedigrí"
                                            "\r\n"),
                                         0),
            0u);
  // The second p goes back to the colours as written, where the chance of bruno no longer counts
  // and one look takes the whole 1/1.
  birds({"p", "p"});
  EXPECT_FALSE(Run(ShowPairColours));
  EXPECT_EQ(Row(5), "Lo que se ve");
  EXPECT_EQ(Row(11), "        1/1    100 %  clásico");
  // Typed varieties have no ring to look up, so p has no pedigree to work from and is answered
  // with a message.
  Keys({keys::Enter, keys::Enter, keys::Enter, "Verde", keys::Enter, keys::Enter, keys::Enter,
        keys::Enter, "Verde", keys::End, "p"});
  EXPECT_FALSE(Run(ShowPairColours));
  EXPECT_TRUE(ScreenShows("Según el pedigrí pide dos"));
}
