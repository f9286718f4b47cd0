// The chart's numbers: its bars, its totals line and the club's best breeder of each rate.
#include "breeding/breeding_chart_data.h"

#include "tests/support/program_fixture.h"
#include "tests/support/records.h"

TEST(ChartNumbers, BarsAndTotalsAreEggsFertileHatchedAndReared) {
  const BreedingCounts c{10, 2, 7, 1};
  EXPECT_EQ(ChartBars(c), (std::array<double, 4>{10, 8, 7, 6}));
  EXPECT_EQ(ChartTotalsLine(c), "Total: 10 huevos, 8 fértiles, 7 nacidos, 6 criados");
}

class ClubChart : public ProgramTest {};

// Each rate's best breeder over the range, the fewest failures and losses and the most hatched
// and reared: every breeder is best at two of them, so a rate read the wrong way shows.
TEST_F(ClubChart, TheBestBreederOfEachRate) {
  WriteFile(kBreederFile, Bytes(MakeBreeder("12")) + Bytes(MakeBreeder("34")));
  PairRecord twelve = MakePair("12-1", "1999", "12-2", "1999");
  SetClutch(twelve, 1, "01/04/00", 10, 1, 9, 3, "");  // Ifa 10, Iba 33, Ipn 90, Ipv 67
  PairRecord thirtyFour = MakePair("34-1", "1999", "34-2", "1999");
  SetClutch(thirtyFour, 1, "01/04/00", 10, 5, 5, 0, "");  // Ifa 50, Iba 0, Ipn 50, Ipv 100
  WriteSeason("12000.DAT", {twelve});
  WriteSeason("34000.DAT", {thirtyFour});
  ChartData club;
  std::string error;
  ASSERT_TRUE(ChartOf(dir, "", 2000, 2000, club, error)) << error;
  EXPECT_EQ(club.best, (std::vector<std::string>{
                           "Menos fallos (Ifa): 12, 10,00 %", "Menos bajas (Iba): 34, 0,00 %",
                           "Más nacidos (Ipn): 12, 90,00 %", "Más criados (Ipv): 34, 100,00 %"}));
  EXPECT_EQ(club.title, "Estadísticas de cría del club (todos los criadores), 2000-2000");
}
