/*
 * Runs the portadores and colores commands on the carrier family's records and compares what they
 * print and write. Carrier probabilities come from the pedigree, the colours on the cards and a
 * founders' frequency. The fixture starts with an impossible family, which stops the bruno factor
 * until Cards2026 rewrites the season with a brown hen. Status 2 marks a wrong call and 1 a call
 * that the records cannot answer.
 */
#include "tests/support/carrier_family.h"

namespace {

class CarrierCommand : public CarrierFamilyTest {};

}  // namespace

TEST_F(CarrierCommand, AFactorsListFromTheThresholdAndABirdOfUnknownSex) {
  std::string out, err;
  // Bruno is recessive and sex-linked: a brown cock has it on both Z chromosomes and a daughter
  // takes her Z from him. Green 13, daughter of brown 10, contradicts that.
  ASSERT_EQ(Tool({"portadores", "bruno"}, out, &err), 1) << out;
  // The impossible family stops the factor.
  EXPECT_EQ(err,
            "zorvel portadores: Estos colores no pueden ser (bruno): revisa el color o los padres "
            "de uno de estos pájaros: 12AB-10 (2023) Bruno, 12AB-13 (2025) Verde. La hija de un "
            "macho bruno es bruna.\n");
  // Mended: the hen was brown after all.
  Cards2026("Bruno");
  // Cock 1 is a proven carrier: his daughter 3 is brown and got her only Z from him. He alone
  // reaches the default threshold of 50 %.
  ASSERT_EQ(Tool({"portadores", "Bruno"}, out, &err), 0) << err;
  EXPECT_EQ(out,
            "Portadores de bruno desde el 50 % (frecuencia en los fundadores: 5 %)\n"
            "12AB-1 (2023) Verde  macho  no lo muestra; portador seguro\n");
  // Cock 4 starts at 1/2, as the son of a carrier. Two green daughters have a chance of 1/4 if he
  // carries and 1 if he does not, so he keeps (1/2 * 1/4) / (1/2 * 1/4 + 1/2) = 1/5.
  ASSERT_EQ(Tool({"portadores", "bruno", "--desde", "15"}, out), 0);
  EXPECT_NE(out.find("12AB-4 (2024) Verde  macho  no lo muestra; portador 20,0 %\n"),
            std::string::npos)
      << out;
  ASSERT_EQ(Tool({"portadores", "bruno", "--desde", "0"}, out), 0);
  EXPECT_NE(out.find("12AB-3 (2024) Bruno  hembra  lo muestra\n"), std::string::npos) << out;
  EXPECT_NE(out.find("12AB-6 (2025) Verde  hembra  no lo muestra; una hembra no puede ser "
                     "portadora\n"),
            std::string::npos);
  EXPECT_EQ(out.find("12AB-8 (2025)"), std::string::npos);  // sex unknown: not listed
  // The bird of unknown sex asked by itself, and its CSV row, each sex at half.
  const std::string csv = (dir / "y.csv").string();
  // Bird 8 gets half of its sire's 20 %: a son would carry with 10 %, a daughter would show it
  // with 10 %. The CSV row weighs each sex at 1/2, which gives 5 and 5.
  ASSERT_EQ(Tool({"portadores", "bruno", "12AB-8", "2025", "--csv", csv}, out), 0);
  EXPECT_EQ(out,
            "12AB-8 (2025), sexo desconocido\n"
            "bruno, si es macho: no lo muestra; portador 10,0 %\n"
            "bruno, si es hembra: lo muestra con 10,0 %; una hembra no puede ser portadora\n"
            "frecuencia en los fundadores: 5 %\n");
  // The file starts with the UTF-8 byte order mark. Ring and year are written as ="8" so that a
  // spreadsheet keeps them as text, and the colour is empty because the bird has no card.
  EXPECT_EQ(ReadFile("y.csv"),
            "\xEF\xBB\xBF"
            "criador,anilla,año,sexo,color,muestra_por_ciento,portador_por_ciento,estado\r\n"
            "12AB,\"=\"\"8\"\"\",\"=\"\"2025\"\"\",desconocido,,5.000000,5.000000,probable\r\n");
  // The founders' frequency counts for a founder, not for the proven carrier.
  ASSERT_EQ(Tool({"portadores", "bruno", "12AB", "9", "2023", "--frecuencia", "1"}, out), 0);
  EXPECT_NE(out.find("bruno: no lo muestra; portador 2,0 %\n"), std::string::npos) << out;
}

TEST_F(CarrierCommand, UsageAndBirdsNotFound) {
  std::string out, err;
  EXPECT_EQ(Tool({"portadores"}, out, &err), 2);
  EXPECT_EQ(Tool({"portadores", "oliva"}, out, &err), 2);
  EXPECT_NE(err.find("no conozco el factor 'oliva'"), std::string::npos);
  EXPECT_EQ(Tool({"portadores", "bruno", "--desde", "101"}, out, &err), 2);
  EXPECT_EQ(Tool({"portadores", "bruno", "--frecuencia", "0"}, out, &err), 2);
  EXPECT_NE(err.find("--frecuencia va de 0,1 a 50"), std::string::npos) << err;
  // The call is well formed and the bird is missing, hence 1 and not 2.
  EXPECT_EQ(Tool({"portadores", "bruno", "12AB-99", "2025"}, out, &err), 1);
  EXPECT_EQ(err, "zorvel portadores: no encuentro 12AB-99 (2025)\n");
}

TEST_F(CarrierCommand, TheReviewListsEveryProblemInItsOrder) {
  // These birds are of 2022, so 12AB-1 here is not the cock 12AB-1 of 2023. Ring 32 stands as a
  // hen in pair 2 and as a cock in pair 3, with two colours, and so raises two problems.
  WriteSeason("12AB023.DAT",
              {MakePair("12AB-1", "2022", "12AB-30", "2022", Tx("Verde pintón"), "Verde /bruno"),
               MakePair("12AB-31", "2022", "12AB-32", "2022", "Verde /opal", "Bruno"),
               MakePair("12AB-32", "2022", "12AB-33", "2022", "Verde", "Verde")});
  const std::string csv = (dir / "r.csv").string();
  std::string out, err;
  // Problems found do not make the review fail: the status is 0.
  ASSERT_EQ(Tool({"colores", "--revisar", "--csv", csv}, out, &err), 0) << err;
  // The 9,5 % for /opal agrees with 2q / (1 + q) at q = 0.05: no relative of 31 is recorded to
  // raise it.
  EXPECT_EQ(out,
            "12AB-1 (2022) Verde pintón: no entiendo 'pinton'\n"
            "12AB-30 (2022) Verde /bruno: una hembra no puede ser portadora de bruno: es un factor "
            "ligado al sexo\n"
            "12AB-32 (2022) figura como macho y como hembra\n"
            "12AB-32 (2022) anotado como 'Bruno' (12AB 2023, pareja 2) y como 'Verde' (12AB 2023, "
            "pareja 3)\n"
            "Estos colores no pueden ser (bruno): revisa el color o los padres de uno de estos "
            "pájaros: 12AB-10 (2023) Bruno, 12AB-13 (2025) Verde. La hija de un macho bruno es "
            "bruna.\n"
            "12AB-31 (2022) Verde /opal: declarado /opal, calculado 9,5 %\n");
  const std::string written = ReadFile("r.csv");
  // rfind from position 0 tests that the file begins with this text.
  EXPECT_EQ(written.rfind("\xEF\xBB\xBF"
                          "factor,problema,pajaros\r\n",
                          0),
            0u);
  // A problem with the wording belongs to no factor, so the first column is empty. Fields holding
  // a comma are quoted, and a decimal comma is enough for that.
  EXPECT_NE(written.find("\r\n,Verde pintón: no entiendo 'pinton',12AB-1 (2022)\r\n"),
            std::string::npos)
      << written;
  EXPECT_NE(written.find("\r\nbruno,\"Estos colores no pueden ser (bruno): revisa el color o los "
                         "padres de uno de estos pájaros: 12AB-10 (2023) Bruno, 12AB-13 (2025) "
                         "Verde. La hija de un macho bruno es bruna.\",\"12AB-10 (2023); 12AB-13 "
                         "(2025)\"\r\n"),
            std::string::npos)
      << written;
  EXPECT_NE(
      written.find("\r\nopal,\"Verde /opal: declarado /opal, calculado 9,5 %\",12AB-31 (2022)"),
      std::string::npos);
}

TEST_F(CarrierCommand, TheYoungOfTwoBirdsAccordingToThePedigree) {
  std::string out, err;
  // Without --pedigri the cock counts as what his card says, plain green, and no daughter is
  // brown.
  ASSERT_EQ(Tool({"colores", "12AB-4", "2024", "12AB-5", "2023", "--portadores"}, out, &err), 0)
      << err;
  EXPECT_NE(out.find("Hembras\n1/1  100 %  clásico\n"), std::string::npos) << out;
  // S carries bruno with 1/5: his daughters show it with 1/10, his sons carry it.
  ASSERT_EQ(
      Tool({"colores", "12AB-4", "2024", "12AB-5", "2023", "--pedigri", "--portadores"}, out, &err),
      0)
      << err;
  // With a chance of 1/5 of carrying he hands bruno on with 1/10. The impossible family is still
  // unmended in this test but is no kin of this pair, and the command succeeds.
  EXPECT_EQ(out,
            "Machos\n"
            "9/10  90,0 %  negro\n"
            "1/10  10,0 %  negro /bruno\n"
            "\n"
            "Hembras\n"
            "9/10  90,0 %  negro\n"
            "1/10  10,0 %  bruno\n"
            "\n"
            "Ajustes: recombinación bruno-ágata 3 %, ágata-pastel 50 %, pastel-marfil 50 % "
            "(ajustables)\n"
            "Blanco dominante doble: muere en el huevo (discutido)\n"
            "Según el pedigrí; frecuencia en los fundadores: bruno 5 %\n");
}
