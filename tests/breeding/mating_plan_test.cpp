#include "breeding/mating_plan.h"

#include <functional>
#include <random>

#include "data/bird_base.h"
#include "data/bird_sexes.h"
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

// The Hungarian method over perMale copies of each male, as textbooks give it: the reference the
// plan is checked against on seasons too large to try every assignment. Returns the least total F
// over the hens given a male, and how many are.
std::pair<double, size_t> BestByTheHungarianMethod(const std::vector<std::vector<double>>& f,
                                                   int perMale) {
  const size_t males = f.size(), hens = f[0].size(), copies = males * perMale;
  const size_t n = hens, m = std::max(copies, hens);
  const auto cost = [&](size_t h, size_t j) { return j < copies ? f[j / perMale][h] : 100.0; };
  const double inf = 1e18;
  std::vector<double> u(n + 1), v(m + 1);
  std::vector<size_t> match(m + 1), way(m + 1);
  for (size_t i = 1; i <= n; ++i) {
    match[0] = i;
    size_t j0 = 0;
    std::vector<double> minv(m + 1, inf);
    std::vector<bool> used(m + 1, false);
    do {
      used[j0] = true;
      const size_t i0 = match[j0];
      double delta = inf;
      size_t j1 = 0;
      for (size_t j = 1; j <= m; ++j) {
        if (used[j]) continue;
        const double cur = cost(i0 - 1, j - 1) - u[i0] - v[j];
        if (cur < minv[j]) minv[j] = cur, way[j] = j0;
        if (minv[j] < delta) delta = minv[j], j1 = j;
      }
      for (size_t j = 0; j <= m; ++j)
        if (used[j])
          u[match[j]] += delta, v[j] -= delta;
        else
          minv[j] -= delta;
      j0 = j1;
    } while (match[j0] != 0);
    do {
      const size_t j1 = way[j0];
      match[j0] = match[j1];
      j0 = j1;
    } while (j0);
  }
  double total = 0;
  size_t placed = 0;
  for (size_t j = 1; j <= m; ++j)
    if (match[j] && j - 1 < copies) total += f[(j - 1) / perMale][match[j] - 1], ++placed;
  return {total, placed};
}

// Seasons of dozens of birds, F with many ties as real ones (most pairs unrelated) or few, some
// with fewer places than hens: the same least total as the Hungarian method, every male within
// its hens, every hen placed that can be.
TEST(MatingPlan, TheLeastInbredPlanOnLargerSeasonsAsTheHungarianMethodFindsIt) {
  std::mt19937 rng(33);
  for (int trial = 0; trial < 60; ++trial) {
    const size_t males = 2 + rng() % 30, hens = 1 + rng() % 60;
    const int perMale = 1 + static_cast<int>(rng() % 3);
    const unsigned levels = trial % 3 == 0 ? 2 : trial % 3 == 1 ? 9 : 5000;
    std::vector<std::vector<double>> f(males, std::vector<double>(hens));
    for (auto& row : f)
      for (double& x : row) x = (rng() % levels) / 128.0;
    const MatingPlan plan = PlanMatings(f, perMale);
    std::vector<int> load(males, 0);
    double total = 0;
    size_t placed = 0;
    for (size_t h = 0; h < hens; ++h) {
      if (plan.maleOfHen[h] < 0) continue;
      ++load[plan.maleOfHen[h]];
      total += f[plan.maleOfHen[h]][h];
      ++placed;
    }
    for (int l : load) EXPECT_LE(l, perMale);
    const auto [best, bestPlaced] = BestByTheHungarianMethod(f, perMale);
    EXPECT_EQ(placed, bestPlaced) << trial;
    EXPECT_EQ(placed, std::min(hens, males * perMale)) << trial;
    EXPECT_NEAR(total, best, 1e-9) << trial;
  }
}

// Of plans of the same F, the earlier males go to the earlier hens.
TEST(MatingPlan, AllAlikeTheHensTakeTheMalesInOrder) {
  const std::vector<std::vector<double>> f(4, std::vector<double>(6, 0.125));
  EXPECT_EQ(PlanMatings(f, 2).maleOfHen, (std::vector<int>{0, 0, 1, 1, 2, 2}));
  EXPECT_EQ(PlanMatings(f, 1).maleOfHen, (std::vector<int>{0, 1, 2, 3, -1, -1}));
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

// A season not yet entered starts from the birds the breeder has: the adults of the last two
// seasons' cards and the young of the last one, each by its sex from the cards, else from what
// the breeder answered; a season with cards starts from them.
class PlanCandidatesTest : public ProgramTest {
 protected:
  PlanCandidatesTest() {
    WriteFile(kBreederFile, Bytes(MakeBreeder("12AB", "2026")));
    WriteSeason("12AB024.DAT", {MakePair("12AB-1", "2022", "12AB-2", "2022")});
    WriteSeason("12AB025.DAT", {MakePair("12AB-3", "2023", "12AB-4", "2023")});
    // The young of 2025, of 3 and 4; and 1 of 2022 recorded as a founder.
    Family()
        .Child("12AB1012025", "12AB32023", "12AB42023")
        .Child("12AB1022025", "12AB32023", "12AB42023")
        .Child("12AB1032025", "12AB32023", "12AB42023")
        .Child("12AB12022", "", "")
        .WriteBase(dir);
  }
  PlanCandidates For(long year) {
    return CandidatesForSeason(dir, BirdBaseReader(dir), reinterpret_cast<const char(&)[4]>(number),
                               year, SexesOnTheCards(dir), RememberedSexes::Of(dir));
  }
  char number[4] = {'1', '2', 'A', 'B'};
};

TEST_F(PlanCandidatesTest, TheBirdsABreederHasForASeasonNotYetEntered) {
  RememberedSexes sexes;
  sexes.Set("12AB1012025", Sex::Male);
  sexes.Set("12AB32023", Sex::Hen);  // the cards say male: they win, and it is told
  std::string error;
  ASSERT_TRUE(sexes.Save(dir, error)) << error;
  EXPECT_EQ(ReadFile(kBirdSexesFile), "zorvel sexos 1\nM 12AB1012025\nH 12AB32023\n");
  const PlanCandidates c = For(2026);
  EXPECT_FALSE(c.fromCards);
  EXPECT_EQ(c.seasons, (std::vector<long>{2024, 2025}));
  EXPECT_EQ(c.males, (std::vector<std::string>{"12AB12022", "12AB32023", "12AB1012025"}));
  EXPECT_EQ(c.hens, (std::vector<std::string>{"12AB22022", "12AB42023"}));
  EXPECT_EQ(c.unsexed, (std::vector<std::string>{"12AB1022025", "12AB1032025"}));
  EXPECT_EQ(c.contradictions, (std::vector<std::string>{"12AB32023"}));
  const std::vector<std::string> lines =
      CandidateLines(c, BirdBaseReader(dir), BirdNames({"12AB"}));
  EXPECT_EQ(cp437::ToUtf8(lines[0]),
            "Temporada sin fichas: los adultos de las fichas de 2024 y 2025 y las crías de 2025.");
  EXPECT_NE(std::find(lines.begin(), lines.end(), Tx("  12AB-101 (2025) Verde")), lines.end());
  // A season with cards: its own males and hens.
  const PlanCandidates own = For(2025);
  EXPECT_TRUE(own.fromCards);
  EXPECT_EQ(own.males, (std::vector<std::string>{"12AB32023"}));
}
