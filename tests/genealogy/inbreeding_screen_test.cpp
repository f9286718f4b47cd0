#include "genealogy/genera.h"
#include "tests/support/bird_family.h"
#include "tests/support/program_fixture.h"
#include "tests/support/records.h"

class InbreedingScreen : public ProgramTest {
 protected:
  // Breeder AB12: full siblings 1 and 2 of 1999 from 10 and 20 of 1998; their young 3 of 2000.
  void Family() {
    WriteFile(kBreederFile, Bytes(MakeBreeder("AB12")));
    ::Family()
        .Child("AB1211999", "AB12101998", "AB12201998")
        .Child("AB1221999", "AB12101998", "AB12201998", "Isabela")
        .Child("AB1232000", "AB1211999", "AB1221999", "Agata")
        .WriteBase(dir);
  }
};

TEST_F(InbreedingScreen, ABirdOrTheYoungOfAPairWithTheirCommonAncestors) {
  Family();
  Keys({"ab12", keys::Enter, "3", keys::Enter, "2000", keys::Enter, keys::End, "x"});
  ASSERT_TRUE(Run(ShowInbreeding));
  EXPECT_EQ(TrimRight(TextAt(3, 3, 70)), "Pájaro: AB12-3 (2000) Agata");
  EXPECT_EQ(TrimRight(TextAt(6, 3, 60)), "Coeficiente de consanguinidad (F): 25,00 %");
  EXPECT_TRUE(HasRole(6, 3, RoleMark));  // from 6.25 % on
  EXPECT_EQ(TrimRight(TextAt(7, 3, 60)), "Generaciones de pedigrí usadas: 2");
  EXPECT_EQ(TrimRight(TextAt(8, 3, 76)),
            "F de las crías de hermanos 25 %, de medio hermanos 12,5 %, de primos 6,25 %");
  // A base that says nothing of what it was made from is out of date.
  EXPECT_EQ(TrimRight(TextAt(2, 3, 76)), "Base sin actualizar: regenera (Consultas generales, 3)");
  EXPECT_EQ(TrimRight(TextAt(9, 3, 60)), "Antepasados comunes y su aportación:");
  EXPECT_EQ(TrimRight(TextAt(10, 5, 75)),
            "AB12-10 (1998) Isabela                                         12,50 %");
  EXPECT_EQ(TrimRight(TextAt(23, 3, 60)), "Pulsa una tecla para continuar");
  Keys({"AB12", keys::Enter, "1", keys::Enter, "1999", keys::Enter, "AB12", keys::Enter, "3",
        keys::Enter, "2000", keys::Enter, "x"});
  ASSERT_TRUE(Run(ShowInbreeding));
  EXPECT_EQ(TrimRight(TextAt(4, 3, 70)), "Hembra: AB12-3 (2000) Agata");
  EXPECT_EQ(TrimRight(TextAt(6, 3, 60)),
            "Coeficiente de consanguinidad de sus crías (F): 37,50 %");  // parent and offspring
}

TEST_F(InbreedingScreen, NoCommonAncestorsABirdNotInTheBaseAndManySharesPaged) {
  Family();
  Keys({"AB12", keys::Enter, "10", keys::Enter, "1998", keys::Enter, keys::End, "x"});
  ASSERT_TRUE(Run(ShowInbreeding));
  EXPECT_TRUE(HasRole(6, 3, RoleNormal));
  EXPECT_EQ(TrimRight(TextAt(9, 3, 60)), "No hay antepasados comunes.");
  Keys({"AB12", keys::Enter, "9", keys::Enter, "2000", keys::Enter, keys::End, "x"});
  ASSERT_TRUE(Run(ShowInbreeding));
  EXPECT_TRUE(ScreenShows("El pájaro AB12-9 (2000) no"));
  EXPECT_TRUE(ScreenShows("está en la base general"));
  // Sixteen founders, each the father of one of the male's and one of the hen's sixteen
  // great-great-grandparents: sixteen common ancestors, two pages of shares.
  ::Family family;
  for (const char* side : {"M", "H"}) {
    for (int k = 2; k < 32; ++k) {  // heap numbering below the bird, node 1
      const std::string key = side + std::to_string(k) + "1990";
      if (k < 16)
        family.Child(key, side + std::to_string(2 * k) + "1990",
                     side + std::to_string(2 * k + 1) + "1990");
      else
        family.Child(key, "F" + std::to_string(k) + "1980", "");
    }
    family.Child(std::string(side) + "12000", side + std::string("21990"),
                 side + std::string("31990"));
  }
  family.WriteBase(dir);
  int pages = 0;
  device.onKey = [&](const Screen&) { pages += ScreenShows("CONSANGUINIDAD"); };
  Keys({"M1", keys::Enter, "", keys::Enter, "2000", keys::Enter, "H1", keys::Enter, "", keys::Enter,
        "2000", keys::Enter, "x", "x"});
  ASSERT_TRUE(Run(ShowInbreeding));
  EXPECT_EQ(pages, 2);
  EXPECT_TRUE(ScreenShows("de sus crías (F): 0,78 %"));
  EXPECT_TRUE(ScreenShows("F31 (1980)"));  // the last share, on the second page
}
