/*
 * Looks up a card's breeder and a bird's variety from the ring as the card stores it, padded with
 * blanks. The breeder comes from CRIADOR.DAT by the ring's first part; the variety comes from
 * GTIPOS.DAT by a key of breeder, ring and year without the dash. Nothing found gives an empty
 * text.
 */
#include "data/card_lookups.h"

#include "data/bird_base.h"
#include "tests/support/program_fixture.h"
#include "tests/support/records.h"

class CardLookups : public ProgramTest {};

TEST_F(CardLookups, BreederByRing) {
  WriteFile("CRIADOR.DAT", Bytes(MakeBreeder("1234", "1999", "Juan", Tx("Pérez López"))) +
                               Bytes(MakeBreeder("AB", "1999", "Ana", "Ruiz")) +
                               Bytes(MakeBreeder("    ", "1999", "Blanco", "X")) +
                               Bytes(MakeBreeder("1234", "1999", "Otro", "Y")));
  struct Case {
    // Without a dash the first four characters are the breeder, so 123456 finds 1234. Letter case
    // is ignored, and an empty part before the dash matches a blank number.
    std::string ring;
    std::string origin;
  } cases[] = {{"1234-045  ", Tx("Juan Pérez López")},
               {"ab-7      ", "Ana Ruiz"},
               {"123456    ", Tx("Juan Pérez López")},
               {"-123      ", "Blanco X"},
               {"99-1      ", ""},
               {"12", ""}};
  for (const Case& c : cases) EXPECT_EQ(FindBreederByRing(dir, c.ring), c.origin) << c.ring;
}

TEST_F(CardLookups, VarietyOfBird) {
  std::string base = Bytes(MakeBirdRecord("12340451998", "Verde intenso", "", "")) +
                     Bytes(MakeBirdRecord("1234045", "Sin año", "", "")) +
                     Bytes(MakeBirdRecord("12-34567891998", "Diez", "", ""));
  WriteFile("GTIPOS.DAT", base);
  const BirdBaseReader reader(dir);
  EXPECT_EQ(FindVarietyOfBird(reader, "1234-045  ", "1998"), "Verde intenso");
  EXPECT_EQ(FindVarietyOfBird(reader, "1234045   ", "    "), "");  // no "-": never found
  EXPECT_EQ(FindVarietyOfBird(reader, "12-3456789", "1998"), "");  // ten characters: stored whole
  EXPECT_EQ(FindVarietyOfBird(reader, "          ", "1998"), "");
  EXPECT_EQ(FindVarietyOfBird(reader, "1234-045  ", "1999"), "");
}
