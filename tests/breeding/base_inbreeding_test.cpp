#include "breeding/base_inbreeding.h"

#include <fstream>
#include <random>

#include "breeding/inbreeding_summary.h"
#include "breeding/mating_plan.h"
#include "data/bird_base.h"
#include "tests/support/bird_family.h"
#include "tests/support/program_fixture.h"

namespace fs = std::filesystem;

class BaseInbreedingTest : public ::testing::Test {
 protected:
  BaseInbreedingTest() : dir(MakeTempDir()) {}
  ~BaseInbreedingTest() override { fs::remove_all(dir); }
  // A closed aviary of a few generations, with a key recorded twice and a parent outside it.
  void WriteAviary(unsigned seed) {
    std::mt19937 rng(seed);
    Family family;
    const auto name = [](int g, int i) {
      return "Q" + std::to_string(100 + g) + std::to_string(100 + i);
    };
    for (int g = 0; g < 8; ++g)
      for (int i = 0; i < 30; ++i)
        family.Child(name(g, i), g ? name(g - 1, 2 * static_cast<int>(rng() % 15)) : "",
                     g ? name(g - 1, 2 * static_cast<int>(rng() % 15) + 1) : "");
    family.Child("OUT1", "NOWHERE", name(7, 1));
    family.WriteBase(dir);
    last = name(7, 0);
    hen = name(7, 3);
  }
  fs::path dir;
  std::string last, hen;
};

// Worked out once, written beside the base and read back: the same F, and kinships, the young's F
// and the plan's table equal to what each bird's own pedigree gives.
TEST_F(BaseInbreedingTest, KeptOnceAndReadBackGivesWhatThePedigreeGives) {
  WriteAviary(3);
  const BirdBaseReader base(dir);
  const auto made = BaseInbreeding::Open(dir, base);
  ASSERT_TRUE(made);
  EXPECT_FALSE(made->FromFile());
  ASSERT_TRUE(fs::exists(dir / kBaseInbreedingFile));
  const auto read = BaseInbreeding::Open(dir, base);
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->FromFile());
  EXPECT_EQ(read->Pedigree().f, made->Pedigree().f);
  EXPECT_EQ(read->Pedigree().sire, made->Pedigree().sire);

  Pedigree pedigree;
  std::string error;
  ASSERT_TRUE(pedigree.Load(base, {last, hen}, -1, error)) << error;
  const int a = read->NodeOf(base, last), b = read->NodeOf(base, hen);
  EXPECT_NEAR(read->Kinship(a, b), pedigree.Kinship(pedigree.NodeOf(last), pedigree.NodeOf(hen)),
              1e-12);
  EXPECT_NEAR(read->Inbreeding(a), pedigree.Inbreeding(pedigree.NodeOf(last)), 1e-12);
  EXPECT_GT(read->Inbreeding(a), 0.05);  // inbred enough for a wrong sum to show
  EXPECT_NEAR(InbreedingOfYoung(base, last, hen, read.get()).f,
              InbreedingOfYoung(base, last, hen).f, 1e-12);
  // A pedigree loaded with the kept F is the pedigree worked out.
  Pedigree quick;
  ASSERT_TRUE(
      quick.Load(base, {last, hen}, -1, error, 0, InbreedingMethod::Cheaper, &read->Pedigree()));
  EXPECT_NEAR(quick.Inbreeding(quick.NodeOf(last)), read->Inbreeding(a), 1e-12);
  EXPECT_NEAR(quick.Kinship(quick.NodeOf(last), quick.NodeOf(hen)),
              pedigree.Kinship(pedigree.NodeOf(last), pedigree.NodeOf(hen)), 1e-12);
  const InbreedingSummary kept = SummarizeInbreeding(base, {last}, 0, read.get());
  const InbreedingSummary alone = SummarizeInbreeding(base, {last});
  EXPECT_NEAR(kept.f, alone.f, 1e-12);
  EXPECT_EQ(kept.generations, alone.generations);
  EXPECT_EQ(kept.common.size(), alone.common.size());
  EXPECT_EQ(kept.keys, alone.keys);
  EXPECT_EQ(kept.varieties, alone.varieties);
  // The plan's table, with a candidate outside the base.
  const std::vector<std::string> males = {"Q107100", "Q107102", "OUT1", "NOBODY"},
                                 hens = {"Q107101", "Q107103", "Q106105"};
  MatingTable withKept, without;
  ASSERT_TRUE(BuildMatingTable(base, males, hens, withKept, error, read.get())) << error;
  ASSERT_TRUE(BuildMatingTable(base, males, hens, without, error)) << error;
  for (size_t m = 0; m < males.size(); ++m)
    for (size_t h = 0; h < hens.size(); ++h)
      EXPECT_NEAR(withKept.f[m][h], without.f[m][h], 1e-12) << m << " " << h;
  EXPECT_EQ(withKept.maleVarieties, without.maleVarieties);
}

// A kept file that is not the base's any more, or is damaged, is worked out again.
TEST_F(BaseInbreedingTest, AChangedBaseOrADamagedFileIsWorkedOutAgain) {
  WriteAviary(4);
  {
    const BirdBaseReader base(dir);
    ASSERT_TRUE(BaseInbreeding::Open(dir, base));
  }
  WriteAviary(5);  // a new base, other parents
  {
    const BirdBaseReader base(dir);
    const auto again = BaseInbreeding::Open(dir, base);
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->FromFile());
    Pedigree pedigree;
    std::string error;
    ASSERT_TRUE(pedigree.Load(base, {last}, -1, error));
    EXPECT_NEAR(again->Inbreeding(again->NodeOf(base, last)),
                pedigree.Inbreeding(pedigree.NodeOf(last)), 1e-12);
  }
  const BirdBaseReader base(dir);
  const fs::path file = dir / kBaseInbreedingFile;
  const auto size = fs::file_size(file);
  for (const auto damage : {0, 1, 2, 3}) {
    SCOPED_TRACE(damage);
    ASSERT_TRUE(BaseInbreeding::Open(dir, base));  // whole again
    if (damage == 0 || damage == 3) {
      fs::resize_file(file, damage == 0 ? size - 3 : size + 1);  // cut, or longer than it says
    } else {
      // A parent pointing past the birds, or to a younger bird.
      std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
      const auto whole = BaseInbreeding::Open(dir, base);
      const BasePedigree& p = whole->Pedigree();
      const std::streamoff sires =
          static_cast<std::streamoff>(64 + p.nodeOfRecord.size() * 4 + p.Size() * 4);
      const int32_t bad = damage == 1 ? 1 << 30 : static_cast<int32_t>(p.Size() - 1);
      f.seekp(sires);
      f.write(reinterpret_cast<const char*>(&bad), 4);
    }
    const auto read = BaseInbreeding::Open(dir, base);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->FromFile());
  }
}

// A bird on a loop of the pedigree has no F from the kept one either: the young's is "ciclo".
TEST_F(BaseInbreedingTest, ALoopIsALoop) {
  Family().Child("A", "B", "F1").Child("B", "A", "F2").Child("C", "F1", "F2").WriteBase(dir);
  const BirdBaseReader base(dir);
  const auto kept = BaseInbreeding::Open(dir, base);
  ASSERT_TRUE(kept);
  EXPECT_EQ(InbreedingOfYoung(base, "A", "C", kept.get()).outcome, YoungInbreeding::Loop);
  EXPECT_EQ(InbreedingOfYoung(base, "F1", "C", kept.get()).outcome, YoungInbreeding::Known);
  EXPECT_DOUBLE_EQ(InbreedingOfYoung(base, "F1", "C", kept.get()).f, 0.25);
  EXPECT_EQ(SummarizeInbreeding(base, {"A"}, 0, kept.get()).outcome, InbreedingSummary::Loop);
}

// Work that is asked to stop gives up between its steps, by either method, and keeps nothing.
TEST_F(BaseInbreedingTest, StoppedWorkKeepsNothing) {
  WriteAviary(6);
  const BirdBaseReader base(dir);
  struct StopAfter : Progress {
    explicit StopAfter(size_t n) : left(n) {}
    void Step(size_t done, size_t total) override {
      EXPECT_LE(done, total);
      EXPECT_GE(done, last);
      last = done;
      ++steps;
    }
    bool Stopped() override { return left == 0 || --left == 0; }
    size_t left, last = 0, steps = 0;
  };
  for (const InbreedingMethod method :
       {InbreedingMethod::AncestorLists, InbreedingMethod::Window}) {
    StopAfter stop(1);
    EXPECT_TRUE(PedigreeOfEveryBird(base, 1, method, &stop).stopped);
    EXPECT_GE(stop.steps, 1u);
    StopAfter never(1u << 30);
    const BasePedigree whole = PedigreeOfEveryBird(base, 1, method, &never);
    EXPECT_FALSE(whole.stopped);
    EXPECT_EQ(whole.Size(), PedigreeOfEveryBird(base).Size());
    EXPECT_GT(whole.Size(), 240u);
  }
  StopAfter stop(1);
  EXPECT_FALSE(BaseInbreeding::Open(dir, base, &stop));
  EXPECT_FALSE(fs::exists(dir / kBaseInbreedingFile));
}
