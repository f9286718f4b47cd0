#include "breeding/mating_plan.h"

#include <functional>
#include <random>

#include "tests/support/bird_family.h"
#include "tests/support/program_fixture.h"
#include "tests/support/records.h"

namespace {

// The least total F over every assignment of hens to males with at most perMale hens each.
double BestByTryingEvery(const std::vector<std::vector<double>>& f, int perMale) {
  const size_t males = f.size(), hens = f[0].size();
  std::vector<int> load(males, 0);
  double best = 1e18;
  std::function<void(size_t, double)> place = [&](size_t hen, double total) {
    if (hen == hens) {
      best = std::min(best, total);
      return;
    }
    for (size_t m = 0; m < males; ++m) {
      if (load[m] == perMale) continue;
      ++load[m];
      place(hen + 1, total + f[m][hen]);
      --load[m];
    }
  };
  place(0, 0);
  return best;
}

}  // namespace

TEST(MatingPlan, TheLeastInbredPlanOnRandomSmallCasesWithEveryMaleWithinItsHens) {
  std::mt19937 rng(19);
  for (int trial = 0; trial < 200; ++trial) {
    const size_t males = 1 + rng() % 6, hens = 1 + rng() % 8;
    const int perMale = 1 + static_cast<int>(rng() % 3);
    if (males * perMale < hens) continue;
    std::vector<std::vector<double>> f(males, std::vector<double>(hens));
    for (auto& row : f)
      for (double& x : row) x = (rng() % 9) / 32.0;  // many ties, as real F are
    const MatingPlan plan = PlanMatings(f, perMale);
    std::vector<int> load(males, 0);
    double total = 0;
    for (size_t h = 0; h < hens; ++h) {
      ASSERT_GE(plan.maleOfHen[h], 0);
      ++load[plan.maleOfHen[h]];
      total += f[plan.maleOfHen[h]][h];
    }
    for (int l : load) EXPECT_LE(l, perMale);
    EXPECT_NEAR(total, BestByTryingEvery(f, perMale), 1e-9) << trial;
    EXPECT_NEAR(plan.meanF, total / hens, 1e-12);
    EXPECT_EQ(PlanMatings(f, perMale).maleOfHen, plan.maleOfHen);  // the same every time
  }
}

// Greedy, each hen in turn taking her least related free male, pays for it later.
TEST(MatingPlan, BetterThanTakingTheBestMaleForEachHenInTurn) {
  const std::vector<std::vector<double>> f = {{0.00, 0.01}, {0.02, 0.25}};
  const MatingPlan plan = PlanMatings(f, 1);
  EXPECT_EQ(plan.maleOfHen, (std::vector<int>{1, 0}));
  EXPECT_NEAR(plan.meanF, 0.015, 1e-12);  // greedy: hen 0 takes male 0, hen 1 gets 25 %
}

TEST(MatingPlan, TooFewMalesLeaveHensWithoutOneAndTiesGoToTheEarlierMale) {
  const std::vector<std::vector<double>> f = {{0, 0, 0}};
  const MatingPlan plan = PlanMatings(f, 2);
  EXPECT_EQ(std::count(plan.maleOfHen.begin(), plan.maleOfHen.end(), -1), 1);
  EXPECT_EQ(PlanMatings({{0, 0}, {0, 0}}, 1).maleOfHen, (std::vector<int>{0, 1}));
  EXPECT_EQ(PlanMatings({{0}, {0}}, 2).maleOfHen, (std::vector<int>{0}));
  // The mean is over the hens given a male: the one left without adds nothing to it.
  const MatingPlan short_ = PlanMatings({{0.25, 0.5, 0.125}}, 2);
  EXPECT_EQ(short_.maleOfHen, (std::vector<int>{0, -1, 0}));
  EXPECT_DOUBLE_EQ(short_.meanF, 0.1875);
}

class MatingTableTest : public ProgramTest {};

TEST_F(MatingTableTest, EachCellIsTheFOfTheYoungAndEachBirdHasItsMean) {
  // Males 1 and 3, hens 2 and 4: 1 and 2 full siblings, 3 unrelated to both, 4 unknown.
  Family()
      .Child("1211997", "1201996", "1291996")
      .Child("1221997", "1201996", "1291996")
      .Child("1231997", "", "")
      .WriteBase(dir);
  const BirdBaseReader base(dir);
  MatingTable t;
  std::string error;
  ASSERT_TRUE(BuildMatingTable(base, {"1211997", "1231997"}, {"1221997", "1241997"}, t, error));
  EXPECT_DOUBLE_EQ(t.f[0][0], 0.25);
  EXPECT_DOUBLE_EQ(t.f[0][1], 0);
  EXPECT_DOUBLE_EQ(t.f[1][0], 0);
  EXPECT_DOUBLE_EQ(t.maleMean[0], 0.125);
  EXPECT_DOUBLE_EQ(t.henMean[0], 0.125);
  EXPECT_EQ(t.maleVarieties[0], "Verde");
  EXPECT_EQ(t.henVarieties[1], "");
}
