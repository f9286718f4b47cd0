#include "genealogy/ancestor_tree.h"

#include <algorithm>
#include <random>

#include "data/bird_base.h"
#include "genealogy/genera.h"
#include "tests/support/program_fixture.h"
#include "tests/support/records.h"

namespace {

std::string K(const std::string& ring, const std::string& year) {
  return "AB12" + ring + year;
}

// A bird with both parents; its mother known only as a young bird, whose mother is not in the
// base; a great-grandfather missing too.
std::vector<BirdRecord> Family() {
  std::vector<BirdRecord> v = {
      MakeBirdRecord(K("1", "2000"), "Verde", K("2", "1999"), K("3", "1999")),
      MakeBirdRecord(K("2", "1999"), "Agata", K("4", "1998"), K("5", "1998")),
      MakeBirdRecord(K("3", "1999"), "", K("6", "1998"), K("7", "1998")),
      MakeBirdRecord(K("4", "1998"), "Isabela", K("8", "1997"), K("9", "1997")),
      MakeBirdRecord(K("5", "1998"), "Mosaico", "", ""),
      MakeBirdRecord(K("6", "1998"), "Blanco", "", ""),
      MakeBirdRecord(K("9", "1997"), "Lipocromo", "", ""),
  };
  std::sort(v.begin(), v.end(), [](const BirdRecord& a, const BirdRecord& b) {
    return std::memcmp(a.birdKey, b.birdKey, 15) < 0;
  });
  return v;
}

}  // namespace

class AncestorTreeTest : public ProgramTest {
 protected:
  void Base(const std::vector<BirdRecord>& records) {
    std::string bytes;
    for (const BirdRecord& r : records) bytes += Bytes(r);
    WriteFile(kBirdBaseFile, bytes);
  }
  // The position whose markers are highlighted; 0 when none is.
  int Highlighted() const {
    static const int kAt[8][3] = {{0, 0, 0}, {11, 6, 14}, {7, 4, 8},   {7, 12, 16},
                                  {3, 3, 5}, {3, 7, 9},   {3, 11, 13}, {3, 15, 17}};
    int found = 0;
    for (int x = 1; x <= 7; ++x) {
      const bool male = HasRole(kAt[x][1], kAt[x][0], RoleMale);
      const bool female = HasRole(kAt[x][2], kAt[x][0], RoleFemale);
      if (male && female) found = found ? -1 : x;
    }
    return found;
  }
  struct Seen {
    int position;
    std::string upper, lower;
  };
  // What the tree shows at each key, after typing breeder, ring and year.
  std::vector<Seen> Walk(const std::string& breeder, std::initializer_list<std::string> moves) {
    Keys({breeder, keys::Enter, "1", keys::Enter, "2000", keys::Enter});
    Keys(moves);
    std::vector<Seen> seen;
    device.onKey = [&](const Screen&) {
      if (TextAt(22, 3, 8) == "Utiliza ")
        seen.push_back(
            {Highlighted(), TrimRight(TextAt(3, 33, 40)), TrimRight(TextAt(15, 33, 40))});
    };
    Run(ShowAncestorTree);
    return seen;
  }
};

TEST_F(AncestorTreeTest, CollectsThreeGenerationsByHeapNumbers) {
  Base(Family());
  BirdBaseReader base(dir);
  AncestorTree t;
  ASSERT_TRUE(CollectAncestors(base, K("1", "2000"), t));
  EXPECT_EQ(t.AncestorKeys[2], K("2", "1999"));
  EXPECT_EQ(t.AncestorKeys[7], K("7", "1998"));  // known as a key, not in the base
  EXPECT_EQ(t.AncestorKeys[8], K("8", "1997"));
  EXPECT_EQ(t.AncestorKeys[10], "");  // node 5 has no parents recorded
  EXPECT_EQ(t.AncestorKeys[12], "");  // nor node 6
  EXPECT_EQ(Trimmed(t.AncestorNodes[9].variety), "Lipocromo");
  EXPECT_FALSE(HasData(t.AncestorNodes[3]));  // a young bird only
  EXPECT_FALSE(HasData(t.AncestorNodes[7]));
  EXPECT_FALSE(HasData(t.AncestorNodes[8]));
  EXPECT_FALSE(CollectAncestors(base, K("1", "2001"), t));
  EXPECT_FALSE(CollectAncestors(base, "", t));
}

TEST_F(AncestorTreeTest, WalkingTheDiagram) {
  Base(Family());
  // 1, Left 2, Down 3, Right 1, Left 2, Left 4, Up (nothing), Down 5, 6, 7, Down (nothing), Up 6,
  // Esc and "H" (nothing), End.
  const auto seen = Walk(
      "ab12", {keys::Left, keys::Down, keys::Right, keys::Left, keys::Left, keys::Up, keys::Down,
               keys::Down, keys::Down, keys::Down, keys::Up, keys::Esc, "H", keys::End});
  std::vector<int> positions;
  for (const Seen& s : seen) positions.push_back(s.position);
  EXPECT_EQ(positions, (std::vector<int>{1, 2, 3, 1, 2, 4, 4, 5, 6, 7, 7, 6, 6, 6}));
  ASSERT_EQ(seen.size(), 14u);
  EXPECT_EQ(seen[0].upper, "Agata");
  EXPECT_EQ(seen[0].lower, "No hay datos disponibles de la hembra");
  EXPECT_EQ(seen[1].upper, "Isabela");
  EXPECT_EQ(seen[1].lower, "Mosaico");
  EXPECT_EQ(seen[2].upper, "Blanco");  // the young-only mother's own parents
  EXPECT_EQ(seen[2].lower, "No hay datos disponibles de la hembra");
  EXPECT_EQ(seen[5].upper, "No hay datos disponibles del macho");  // missing great-grandfather
  EXPECT_EQ(seen[5].lower, "Lipocromo");
  EXPECT_EQ(device.Pending(), 0u);
  EXPECT_EQ(RowAt(3), std::string(80, ' '));  // End left the tree with a cleared screen
}

TEST_F(AncestorTreeTest, TheCardsAndTheDiagramInPlace) {
  std::vector<BirdRecord> family = Family();
  std::shuffle(family.begin(), family.end(), std::mt19937(7));  // an unsorted base works alike
  Base(family);
  Keys({"AB12", keys::Enter, "1", keys::Enter, "2000", keys::Enter});
  EXPECT_FALSE(Run(ShowAncestorTree));  // the script ends while the tree is shown
  EXPECT_EQ(TextAt(9, 33, 5), "Verde");
  EXPECT_EQ(TextAt(11, 20, 43), "╚═ Criador: AB12  Anilla: 1       Año: 2000");
  EXPECT_EQ(TextAt(5, 20, 43), "╚═ Criador: AB12  Anilla: 2       Año: 1999");
  EXPECT_EQ(TextAt(17, 32, 4), "    ");
  EXPECT_EQ(TextAt(3, 3, 6), "[M]══╗");
  EXPECT_EQ(TextAt(10, 16, 5), "╠═══╣");
  EXPECT_EQ(TextAt(14, 11, 6), "[H]══╝");
  EXPECT_EQ(TextAt(9, 20, 12), "╔═ Variedad:");
  EXPECT_TRUE(HasRole(4, 19, RoleMale));
  EXPECT_TRUE(HasRole(16, 19, RoleFemale));
  EXPECT_TRUE(HasRole(3, 33, RoleMale));
  EXPECT_TRUE(HasRole(15, 33, RoleFemale));
  EXPECT_TRUE(HasRole(4, 7, RoleNormal));  // markers of other positions stay plain
  EXPECT_EQ(TextAt(23, 3, 34), "Pulsa la tecla [Fin] para terminar");
}

TEST_F(AncestorTreeTest, NotFoundAndEscape) {
  Base(Family());
  Keys({"AB12", keys::Enter, "5", keys::Enter, "2000", keys::Enter, "x"});
  EXPECT_TRUE(Run(ShowAncestorTree));
  EXPECT_TRUE(ScreenShows("No se han encontrado datos"));
  EXPECT_EQ(device.Pending(), 0u);
  Keys({"AB12", keys::Enter, keys::Esc});
  EXPECT_TRUE(Run(ShowAncestorTree));
  EXPECT_EQ(ReadFile(kBirdBaseFile).size(), 7 * 85u);  // only ever read
}

TEST_F(AncestorTreeTest, BadBasesNeitherCrashNorLoop) {
  // A bird its own father, a tail that is not a record, bytes that are not text.
  BirdRecord loop = MakeBirdRecord(K("1", "2000"), "Verde", K("1", "2000"), K("1", "2000"));
  std::string junk(85, '\0');
  junk[0] = '\xff';
  WriteFile(kBirdBaseFile, Bytes(loop) + junk + "tail");
  Keys({"AB12", keys::Enter, "1", keys::Enter, "2000", keys::Enter, keys::Left, keys::Left,
        keys::End});
  EXPECT_TRUE(Run(ShowAncestorTree));
  EXPECT_EQ(device.Pending(), 0u);
}

// A bird met again among its own ancestors is marked, never drawn as a sound pedigree.
TEST_F(AncestorTreeTest, ALoopInThePedigreeIsMarked) {
  WriteFile(kBreederFile, Bytes(MakeBreeder("AB12")));
  Base({MakeBirdRecord(K("1", "2000"), "Verde", K("2", "1999"), ""),
        MakeBirdRecord(K("2", "1999"), "Agata", K("1", "2000"), "")});
  bool marked = false;
  device.onKey = [&](const Screen&) {
    marked |= TrimRight(TextAt(19, 3, 76)) ==
              "Ciclo en el pedigrí: AB12-1 (2000) es antepasado de sí mismo";
  };
  Keys({"AB12", keys::Enter, "1", keys::Enter, "2000", keys::Enter, keys::End});
  EXPECT_TRUE(Run(ShowAncestorTree));
  EXPECT_TRUE(marked);
  Base(Family());
  BirdBaseReader base(dir);
  AncestorTree t;
  ASSERT_TRUE(CollectAncestors(base, K("1", "2000"), t));
  EXPECT_EQ(t.CycleKey, "");
}

// [C] on the tree prints the root bird's certificate, like the reports.
TEST_F(AncestorTreeTest, TheCertificateOfTheTreesBird) {
  WriteFile(kBreederFile, Bytes(MakeBreeder("AB12", "2000", "Juan", Tx("Pérez"))));
  // 1's parents are half siblings by 9: 9 stands twice among the grandparents.
  Base({MakeBirdRecord(K("1", "2000"), "Verde", K("2", "1999"), K("3", "1999")),
        MakeBirdRecord(K("2", "1999"), "Agata", K("9", "1998"), K("4", "1998")),
        MakeBirdRecord(K("3", "1999"), "Isabela", K("9", "1998"), K("5", "1998")),
        MakeBirdRecord(K("9", "1998"), "Mosaico", "", ""),
        MakeBirdRecord(K("4", "1998"), "Blanco", "", ""),
        MakeBirdRecord(K("5", "1998"), "Negro", "", "")});
  Keys({"AB12", keys::Enter, "1", keys::Enter, "2000", keys::Enter});
  bool hint = false;
  device.onKey = [&](const Screen&) {
    hint |= ScreenShows("[C] imprime el certificado de pedigrí de este pájaro");
  };
  Keys({"c", keys::End});
  ASSERT_TRUE(Run(ShowAncestorTree));
  EXPECT_TRUE(hint);
  ASSERT_EQ(printer.begun.size(), 1u);
  EXPECT_EQ(printer.begun[0].title, "ZORVEL: certificado de pedigrí de AB12-1 (2000)");
  EXPECT_NE(printer.jobs[0].second.find(Tx("Padre       AB12-2 (1999) Agata")), std::string::npos)
      << printer.jobs[0].second;
  std::string pdf, error;
  ASSERT_TRUE(printer.begun[0].drawPdf(pdf, error)) << error;
  WriteFile("c.pdf", pdf);
  const std::string info = CommandOutput("pdfinfo '" + (dir / "c.pdf").string() + "'");
  EXPECT_NE(info.find("841.89 x 595.28 pts (A4)"), std::string::npos) << info;
  const std::string text = CommandOutput("pdftotext -layout '" + (dir / "c.pdf").string() + "' -");
  for (const char* expected :
       {"Pájaro: AB12-1 (2000) Verde", "Criador: AB12 Juan Pérez", "Padre", "Madre",
        "Coeficiente de consanguinidad (F): 12,50 %", "Antepasados comunes: AB12-9 (1998) 12,50 %",
        "(A)", "Firma del criador:", "Club:"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}
