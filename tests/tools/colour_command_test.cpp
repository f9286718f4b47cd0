/*
 * Runs the colores command, which lists the expected young of a pair, and compares its text, its
 * CSV file and its messages. The parents are either typed as varieties or named as birds, whose
 * colours are then gathered from their cards in the season files. The rate of recombination can
 * come from the command line, from ZORGEN.CFG in the folder or from the defaults, in that order.
 * Results go to standard output, warnings and errors to standard error.
 */
#include <filesystem>

#include "tests/support/program_fixture.h"
#include "tests/support/records.h"

namespace {

// The foot with default settings. Tests that change a setting look for the changed line instead of
// comparing with this.
constexpr const char* kFoot =
    "Ajustes: recombinación bruno-ágata 3 %, ágata-pastel 50 %, pastel-marfil 50 % (ajustables)\n"
    "Blanco dominante doble: muere en el huevo (discutido)\n"
    "Lo que no se ve se supone sin factores\n";

class ColourCommand : public ProgramTest {
 protected:
  // Breeder 12AB: cock 401 and hen 402 of 2024 on a card of 2025 and again of 2026, where the
  // cock is written with what he carries.
  void Cards(const std::string& cockIn2026 = "Verde /isabela") {
    WriteFile("CRIADOR.DAT", Bytes(MakeBreeder("12AB", "2026")));
    WriteSeason("12AB025.DAT",
                {MakePair("12AB-401", "2024", "12AB-402", "2024", "Verde", "Verde")});
    // The pair of 403 comes first on purpose of the messages: 401 stands in pair 1 of 2025 but in
    // pair 2 of 2026. 403 also serves as a second known cock.
    WriteSeason("12AB026.DAT",
                {MakePair("12AB-403", "2024", "12AB-404", "2024", "Bruno", "Verde"),
                 MakePair("12AB-401", "2024", "12AB-402", "2024", Tx(cockIn2026), "Verde")});
  }
};

}  // namespace

TEST_F(ColourCommand, TwoTypedVarietiesGiveBothListsAndTheFoot) {
  std::string out, err;
  // A brown cock gives bruno to all his young: the daughters show it, while the sons have a normal
  // Z from the hen and carry it.
  ASSERT_EQ(Tool({"colores", "--macho", "Bruno", "--hembra", "Verde", "--portadores"}, out, &err),
            0)
      << err;
  EXPECT_EQ(out, std::string("Machos\n1/1  100 %  negro /bruno\n\nHembras\n1/1  100 %  bruno\n\n") +
                     kFoot);
  EXPECT_EQ(err, "");
  // The rate of the command, the lethal left out, and the phase of the cock given.
  ASSERT_EQ(
      Tool({"colores", "--macho", "Verde /isabela", "--hembra", "Verde", "--recombinacion", "12,5"},
           out),
      0);
  EXPECT_NE(out.find("Hembras\n7/16  43,8 %  isabela\n7/16  43,8 %  negro\n1/16  6,3 %  bruno\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("recombinación bruno-ágata 12,5 %"), std::string::npos);
  // Two dominant whites give 1/4 double white, 1/2 single and 1/4 yellow. With the double
  // surviving, white takes 3/4; if it died in the egg, the shares would be 2/3 and 1/3.
  ASSERT_EQ(Tool({"colores", "--macho", "Blanco dominante", "--hembra", "Blanco dominante",
                  "--sin-letal"},
                 out),
            0);
  EXPECT_NE(out.find("Machos\n3/4  75,0 %  blanco dominante\n1/4  25,0 %  amarillo\n"),
            std::string::npos);
  EXPECT_NE(out.find("Blanco dominante doble: vive (discutido)"), std::string::npos);
  // In trans each Z of the cock holds one of the two factors. At the default 3 % the unbroken ones
  // share 97 %, 97/200 each.
  ASSERT_EQ(Tool({"colores", "--macho", "Negro /bruno /ágata", "--hembra", "Negro", "--fase",
                  "trans", "--genotipo"},
                 out),
            0);
  EXPECT_NE(out.find("Hembras\n97/200  48,5 %  Z[+,ag]/W\n97/200  48,5 %  Z[b,+]/W\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("Fase del macho: trans\n"), std::string::npos);
}

TEST_F(ColourCommand, UsageErrorsAndVarietiesNotUnderstoodWriteNothing) {
  const std::string csv = (dir / "crias.csv").string();
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* told;
  };
  // Status 2 goes with options that are missing, contradictory or out of range, status 1 with a
  // variety that is not accepted. The long variety near the end has 44 characters, over the limit
  // of 40.
  const Case cases[] = {
      {{"--macho", "Verde", "--hembra", "Verde", "--portadores", "--genotipo"},
       2,
       "--portadores y --genotipo no van juntas"},
      {{"--macho", "Verde"}, 2, "pide --macho y --hembra"},
      {{"--macho", "Verde", "--hembra", "Verde", "12AB"}, 2, "no van pájaros: sobra 12AB"},
      {{"--macho", "Verde", "--hembra", "Verde", "--fase", "mixta"},
       2,
       "--fase es cis, trans o desconocida, no mixta"},
      {{"--macho", "Verde", "--hembra", "Verde", "--recombinacion", "50,5"},
       2,
       "--recombinacion va de 0 a 50"},
      {{"--macho", "Verde", "--hembra", "Verde", "--pedigri"}, 2, "--pedigri es para dos pájaros"},
      {{}, 2, "pide las variedades"},
      {{"12AB", "401"}, 2, "pide el macho y la hembra"},
      {{"--macho", "Verde pintón", "--hembra", "Verde"},
       1,
       "zorvel colores: macho 'Verde pintón': no entiendo 'pinton'\n"},
      {{"--macho", "Verde", "--hembra", "Cob"},
       1,
       "hembra 'Cob': no entiendo 'cob': puede ser cobalto o cobre"},
      {{"--macho", "Verde", "--hembra", "Verde /bruno"},
       1,
       "hembra 'Verde /bruno': una hembra no puede ser portadora de bruno: es un factor ligado al "
       "sexo"},
      {{"--macho", "Verde jaspe", "--hembra", "Verde"},
       1,
       "macho 'Verde jaspe': con 'jaspe' solo no se sabe si es SD o DD"},
      {{"--macho", "Verde opal ágata pastel intenso topacio eumo", "--hembra", "Verde"},
       1,
       "tiene más de 40 caracteres"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"colores"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // Every case asks for a CSV file, to show that a call that fails leaves none behind.
    args.insert(args.end(), {"--csv", csv});
    std::string out, err;
    // In the case without arguments args[1] is "--csv", so the index is valid only after the
    // insert above.
    SCOPED_TRACE(args[1]);
    EXPECT_EQ(Tool(args, out, &err), c.status);
    EXPECT_NE(err.find(c.told), std::string::npos) << err;
    // Ties the two together: the usage text appears exactly when the status is 2.
    EXPECT_EQ(c.status == 2, err.find("Uso: zorvel colores") != std::string::npos) << err;
    EXPECT_EQ(out, "");
    EXPECT_FALSE(std::filesystem::exists(csv));
  }
  std::string out;
  // Help asked for is no error: status 0, and the text goes to standard output.
  EXPECT_EQ(Tool({"colores", "--ayuda"}, out), 0);
  EXPECT_NE(out.find("Uso: zorvel colores --macho VARIEDAD --hembra VARIEDAD"), std::string::npos);
}

TEST_F(ColourCommand, TheCsvIsWrittenWithTheStandardOutput) {
  const std::string csv = (dir / "crias.csv").string();
  std::string out;
  ASSERT_EQ(Tool({"colores", "--macho", "Verde", "--hembra", "Bruno", "--csv", csv}, out), 0);
  // The fraction is written as ="1/1" so that a spreadsheet does not read it as a date, and
  // percentages take a point here, not the comma of the printed list. The son's two colour columns
  // differ because he carries his dam's bruno.
  EXPECT_EQ(ReadFile("crias.csv"),
            "\xEF\xBB\xBFsexo,fraccion,por_ciento,color,con_portadores,genotipo\r\n"
            "macho,\"=\"\"1/1\"\"\",100.0000,negro,negro /bruno,Z[+]/Z[b]\r\n"
            "hembra,\"=\"\"1/1\"\"\",100.0000,negro,negro,Z[+]/W\r\n");
  EXPECT_NE(out.find("Machos\n1/1  100 %  negro\n"), std::string::npos);
}

TEST_F(ColourCommand, TwoBirdsOfTheRecordsWithTheirCardsIntersectedAndTheSettingsOfTheFolder) {
  Cards();
  // The first line sets the rate; the second is not understood, which costs a warning and not the
  // run.
  WriteFile("ZORGEN.CFG", "recombinacion_bruno_agata=10\r\nfrecuencia=2\r\n");
  std::string out, err;
  // The same cock is named in both accepted forms, as one argument "12AB-401" and as "12AB" "401".
  for (const char* cock : {"12AB-401", "12AB"}) {
    std::vector<std::string> args{"colores", cock};
    if (std::string(cock) == "12AB") args.push_back("401");
    args.insert(args.end(), {"2024", "12AB-402", "2024"});
    ASSERT_EQ(Tool(args, out, &err), 0) << err;
    // The card of 2025 says Verde and that of 2026 Verde /isabela; both fit a green carrier, so he
    // is taken as one. At 10 % the unbroken halves give 9/20 each and bruno 1/20.
    EXPECT_NE(out.find("Hembras\n9/20  45,0 %  isabela\n9/20  45,0 %  negro\n1/20  5,0 %  bruno\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("recombinación bruno-ágata 10 %"), std::string::npos);
    EXPECT_EQ(err,
              "zorvel colores: aviso: ZORGEN.CFG, línea 2: no se entiende; se usa el valor por "
              "defecto\n");
  }
  // The command's rate wins over the file's.
  ASSERT_EQ(Tool({"colores", "12AB-401", "2024", "12AB-402", "2024", "--recombinacion", "0"}, out),
            0);
  // At rate 0 nothing recombines; the blank line at the end shows that isabela and negro are the
  // whole list.
  EXPECT_NE(out.find("Hembras\n1/2  50,0 %  isabela\n1/2  50,0 %  negro\n\n"), std::string::npos)
      << out;
  struct Case {
    std::vector<std::string> birds;
    const char* told;
  };
  // The cock is expected first and the hen second, and the sex comes from the side of the card on
  // which the bird stands.
  const Case cases[] = {
      {{"12AB-499", "2024", "12AB-402", "2024"}, "zorvel colores: no encuentro 12AB-499 (2024)\n"},
      {{"12AB-402", "2024", "12AB-401", "2024"}, "zorvel colores: 12AB-402 (2024) es hembra\n"},
      {{"12AB-401", "2024", "12AB-403", "2024"}, "zorvel colores: 12AB-403 (2024) es macho\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"colores"};
    args.insert(args.end(), c.birds.begin(), c.birds.end());
    EXPECT_EQ(Tool(args, out, &err), 1);
    EXPECT_NE(err.find(c.told), std::string::npos) << err;
  }
}

TEST_F(ColourCommand, CardsThatDisagreeAndCardsThatSayNothing) {
  // No bird is both Verde and Bruno, so the two cards leave nothing in common and the command
  // stops, naming each card by season and pair.
  Cards("Bruno");
  std::string out, err;
  EXPECT_EQ(Tool({"colores", "12AB-401", "2024", "12AB-402", "2024"}, out, &err), 1);
  EXPECT_EQ(err,
            "zorvel colores: 12AB-401 (2024) anotado como 'Verde' (12AB 2025, pareja 1) y como "
            "'Bruno' (12AB 2026, pareja 2)\n");
  // A card that cannot be understood is reported and passed over; the run goes on with status 0.
  Cards("Verde pintón");
  ASSERT_EQ(Tool({"colores", "12AB-401", "2024", "12AB-402", "2024"}, out, &err), 0);
  EXPECT_EQ(err, "zorvel colores: aviso: 12AB-401 (2024) Verde pintón: no entiendo 'pinton'\n");
  Cards("");
  // Has to follow Cards, which writes this same file with a green cock. Now neither card gives him
  // a colour, and he is reckoned as a bird without factors, with a warning.
  WriteSeason("12AB025.DAT", {MakePair("12AB-401", "2024", "12AB-402", "2024", "", "Verde")});
  ASSERT_EQ(Tool({"colores", "12AB-401", "2024", "12AB-402", "2024"}, out, &err), 0);
  EXPECT_EQ(err, "zorvel colores: aviso: 12AB-401 (2024) no tiene color anotado\n");
  EXPECT_NE(out.find("Machos\n1/1  100 %  clásico\n"), std::string::npos) << out;
}
