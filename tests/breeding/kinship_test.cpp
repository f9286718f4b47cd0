#include "breeding/kinship.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <random>

#include "data/bird_base.h"
#include "tests/support/bird_family.h"
#include "tests/support/program_fixture.h"
#include "tests/support/records.h"

namespace fs = std::filesystem;

namespace {

double F(const fs::path& dir, const std::string& bird, int maxDepth = -1) {
  BirdBaseReader base(dir);
  Pedigree pedigree;
  std::string error;
  EXPECT_TRUE(pedigree.Load(base, {bird}, maxDepth, error)) << error;
  return pedigree.Inbreeding(pedigree.NodeOf(bird));
}

}  // namespace

class InbreedingTest : public ::testing::Test {
 protected:
  InbreedingTest() : dir(MakeTempDir()) {}
  ~InbreedingTest() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(InbreedingTest, TextbookValues) {
  struct Case {
    const char* name;
    Family family;
    double f;
  } cases[] = {
      {"full siblings", Family().Child("C", "A", "B").Child("D", "A", "B").Child("X", "C", "D"),
       0.25},
      {"half siblings", Family().Child("C", "A", "B").Child("D", "A", "E").Child("X", "C", "D"),
       0.125},
      {"parent and offspring", Family().Child("C", "A", "B").Child("X", "A", "C"), 0.25},
      {"first cousins",
       Family()
           .Child("C", "A", "B")
           .Child("D", "A", "B")
           .Child("G", "C", "E")
           .Child("I", "H", "D")
           .Child("X", "G", "I"),
       0.0625},
      {"double first cousins",
       Family()
           .Child("C", "A", "B")
           .Child("D", "A", "B")
           .Child("G", "E", "F")
           .Child("H", "E", "F")
           .Child("I", "C", "G")
           .Child("J", "H", "D")
           .Child("X", "I", "J"),
       0.125},
      {"half siblings by an inbred parent",
       Family()
           .Child("R", "P", "Q")
           .Child("S", "P", "Q")
           .Child("A", "R", "S")
           .Child("C", "A", "B")
           .Child("D", "A", "E")
           .Child("X", "C", "D"),
       0.15625},
      {"unknown parents", Family().Child("X", "Z", ""), 0},
  };
  for (const Case& c : cases) {
    c.family.WriteBase(dir);
    EXPECT_DOUBLE_EQ(F(dir, "X"), c.f) << c.name;
  }
}

TEST_F(InbreedingTest, CommonAncestorsAddUpAndGenerationsLimitThePedigree) {
  // Half siblings by A, who is the young of full siblings: A gives all of F, (1/2)^3 (1 + 1/4).
  Family()
      .Child("R", "P", "Q")
      .Child("S", "P", "Q")
      .Child("A", "R", "S")
      .Child("C", "A", "B")
      .Child("D", "A", "E")
      .Child("X", "C", "D")
      .WriteBase(dir);
  BirdBaseReader base(dir);
  Pedigree pedigree;
  std::string error;
  ASSERT_TRUE(pedigree.Load(base, {"X"}, -1, error));
  const int x = pedigree.NodeOf("X");
  const auto common = pedigree.CommonAncestors(pedigree.Sire(x), pedigree.Dam(x));
  ASSERT_EQ(common.size(), 1u);
  EXPECT_EQ(pedigree.KeyOf(common[0].ancestor), "A");
  EXPECT_DOUBLE_EQ(common[0].value, 0.15625);
  EXPECT_EQ(pedigree.GenerationsUsed({x}), 4);
  EXPECT_DOUBLE_EQ(F(dir, "X", 2), 0.125);  // A's parents are beyond two generations
  EXPECT_DOUBLE_EQ(F(dir, "X", 1), 0);      // only the parents
}

TEST_F(InbreedingTest, ABirdItsOwnAncestorIsAnErrorNotAHang) {
  Family().Child("X", "C", "D").Child("C", "X", "B").WriteBase(dir);
  BirdBaseReader base(dir);
  Pedigree pedigree;
  std::string error;
  EXPECT_FALSE(pedigree.Load(base, {"X"}, -1, error));
  EXPECT_NE(cp437::ToUtf8(error).find("bucle"), std::string::npos);
}

// The tabular method, written here on its own: the whole kinship matrix, oldest first. From seed
// 6 on, the pedigree is of families: most young are full siblings of the one before, parents come
// from the last few dozen birds (siblings breeding in several generations, mated to each other).
TEST_F(InbreedingTest, AgreesWithTheTabularMethodOnRandomPedigrees) {
  for (unsigned seed = 1; seed <= 10; ++seed) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    const int n = 120;
    std::vector<int> sire(n, -1), dam(n, -1);
    Family family;
    auto name = [](int i) { return "B" + std::to_string(1000 + i); };
    const bool families = seed > 5;
    for (int i = 8; i < n; ++i) {  // parents always older; some unknown
      const auto older = [&] {
        const int from = families ? std::max(0, i - 30) : 0;
        return from + static_cast<int>(rng() % static_cast<unsigned>(i - from));
      };
      if (families && i > 8 && rng() % 3) {
        sire[i] = sire[i - 1];
        dam[i] = dam[i - 1];
      } else {
        sire[i] = rng() % 7 ? older() : -1;
        dam[i] = rng() % 7 ? older() : -1;
        if (sire[i] == dam[i]) dam[i] = -1;
      }
      family.Child(name(i), sire[i] < 0 ? "" : name(sire[i]), dam[i] < 0 ? "" : name(dam[i]));
    }
    for (int i = 0; i < 8; ++i) family.Child(name(i), "", "");
    std::vector<std::vector<double>> a(n, std::vector<double>(n, 0));
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < i; ++j) {
        double v = 0;
        if (sire[i] >= 0) v += a[sire[i]][j] / 2;
        if (dam[i] >= 0) v += a[dam[i]][j] / 2;
        a[i][j] = a[j][i] = v;
      }
      a[i][i] = 0.5 * (1 + (sire[i] >= 0 && dam[i] >= 0 ? a[sire[i]][dam[i]] : 0));
    }
    family.WriteBase(dir);
    BirdBaseReader base(dir);
    std::vector<std::string> all;
    for (int i = 0; i < n; ++i) all.push_back(name(i));
    for (const InbreedingMethod method :
         {InbreedingMethod::AncestorLists, InbreedingMethod::Window}) {
      SCOPED_TRACE(method == InbreedingMethod::Window ? "window" : "ancestor lists");
      Pedigree pedigree;
      std::string error;
      ASSERT_TRUE(pedigree.Load(base, all, -1, error, 0, method)) << error;
      ASSERT_EQ(pedigree.MethodUsed(), method);
      for (int i = 0; i < n; ++i) {
        const int node = pedigree.NodeOf(name(i));
        const double expected = sire[i] >= 0 && dam[i] >= 0 ? a[sire[i]][dam[i]] : 0;
        EXPECT_NEAR(pedigree.Inbreeding(node), expected, 1e-12) << name(i);
        const int j = static_cast<int>(rng() % n);
        EXPECT_NEAR(pedigree.Kinship(node, pedigree.NodeOf(name(j))), a[i][j], 1e-12);
        if (i != j) {
          double sum = 0;
          for (const auto& c : pedigree.CommonAncestors(node, pedigree.NodeOf(name(j))))
            sum += c.value;
          EXPECT_NEAR(sum, a[i][j], 1e-12) << name(i) << " " << name(j);
        }
      }
    }
  }
}

// F of every bird in one pass equals F of each bird loaded alone, on random bases sorted and
// not, with keys met twice (the first record is the bird), parents outside the base, blank keys
// and enough birds for the look-ups to be shared out over the cores.
TEST_F(InbreedingTest, EveryBirdAtOnceEqualsOneAtATime) {
  for (unsigned seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    const int n = seed < 3 ? 400 : 3000;
    auto name = [](int i) { return "K" + std::to_string(100000 + i); };
    std::vector<BirdRecord> records;
    for (int i = 0; i < n; ++i) {
      // Parents mostly among the twenty generations before; some unknown, some not in the base.
      const auto parent = [&]() -> std::string {
        if (i < 10 || rng() % 8 == 0) return "";
        if (rng() % 10 == 0) return "X" + std::to_string(rng() % 50);
        return name(std::max(0, i - 1 - static_cast<int>(rng() % 60)));
      };
      records.push_back(MakeBirdRecord(name(i), "Verde", parent(), parent()));
      if (rng() % 20 == 0) records.push_back(MakeBirdRecord(name(i), "again", parent(), ""));
    }
    records.push_back(MakeBirdRecord("", "blank", name(5), name(6)));
    const bool sorted = seed % 2 == 1;
    if (sorted)
      std::stable_sort(records.begin(), records.end(),
                       [](const BirdRecord& a, const BirdRecord& b) {
                         return std::memcmp(a.birdKey, b.birdKey, 15) < 0;
                       });
    else
      std::shuffle(records.begin(), records.end(), rng);
    {
      std::ofstream out(dir / kBirdBaseFile, std::ios::binary);
      for (const BirdRecord& r : records) out << Bytes(r);
    }
    BirdBaseReader base(dir);
    ASSERT_EQ(base.Sorted(), sorted);
    const std::vector<BirdInbreeding> all = InbreedingOfEveryBird(base);
    std::string error;
    ASSERT_EQ(all.size(), static_cast<size_t>(n));  // each key once, the blank one not at all
    const auto alone = [&](const BirdInbreeding& b) {
      const std::string key = Trimmed(base.At(b.record).birdKey);
      Pedigree pedigree;
      EXPECT_TRUE(pedigree.Load(base, {key}, -1, error)) << error;
      return pedigree.Inbreeding(pedigree.NodeOf(key));
    };
    const BirdInbreeding* most = &all.front();
    for (const BirdInbreeding& b : all) {
      ASSERT_EQ(base.IndexOf(std::string_view(base.At(b.record).birdKey, 15)),
                static_cast<long>(b.record));
      ASSERT_FALSE(b.loop);
      if (b.f > most->f) most = &b;
      if (rng() % 60 == 0) {  // a sample
        EXPECT_NEAR(b.f, alone(b), 1e-12) << b.record;
      }
    }
    EXPECT_GT(most->f, 0.2);  // the pedigrees are inbred enough to tell
    EXPECT_NEAR(most->f, alone(*most), 1e-12);
  }
  // A bird its own grandparent: it, its parent on the loop and their young have no F; the rest
  // keep theirs.
  Family()
      .Child("A", "F1", "F2")
      .Child("B", "A", "F3")
      .Child("X", "C", "D")
      .Child("C", "X", "B")
      .Child("Y", "X", "A")
      .Child("Z", "A", "B")
      .WriteBase(dir);
  BirdBaseReader loop(dir);
  std::map<std::string, BirdInbreeding> byKey;
  for (const BirdInbreeding& b : InbreedingOfEveryBird(loop))
    byKey.emplace(Trimmed(loop.At(b.record).birdKey), b);
  for (const char* looped : {"X", "C", "Y"}) EXPECT_TRUE(byKey.at(looped).loop) << looped;
  for (const char* fine : {"A", "B", "Z", "D", "F1"}) EXPECT_FALSE(byKey.at(fine).loop) << fine;
  EXPECT_DOUBLE_EQ(byKey.at("Z").f, 0.25);  // a parent and its young
}

// A closed aviary whose generations hold hundreds of families takes the engine's threaded
// branch: each thread has its own scratch, so every F is the same, to the bit, on one thread or
// on four, and the same as the bird's pedigree alone gives.
TEST_F(InbreedingTest, ManyFamiliesAGenerationGiveTheSameFOnOneThreadOrFour) {
  std::mt19937 rng(7);
  constexpr int kGenerations = 12, kWidth = 300;
  const auto name = [](int g, int i) {
    return "T" + std::to_string(1000 + g) + std::to_string(1000 + i);
  };
  std::vector<BirdRecord> records;
  for (int g = 0; g < kGenerations; ++g)
    for (int i = 0; i < kWidth; ++i) {
      // Males at even places, hens at odd ones, each from the generation before.
      const std::string sire = g ? name(g - 1, 2 * static_cast<int>(rng() % (kWidth / 2))) : "";
      const std::string dam = g ? name(g - 1, 2 * static_cast<int>(rng() % (kWidth / 2)) + 1) : "";
      records.push_back(MakeBirdRecord(name(g, i), "Verde", sire, dam));
    }
  std::sort(records.begin(), records.end(), [](const BirdRecord& a, const BirdRecord& b) {
    return std::memcmp(a.birdKey, b.birdKey, 15) < 0;
  });
  {
    std::ofstream out(dir / kBirdBaseFile, std::ios::binary);
    for (const BirdRecord& r : records) out << Bytes(r);
  }
  BirdBaseReader base(dir);
  const auto lists = InbreedingMethod::AncestorLists;
  const std::vector<BirdInbreeding> one = InbreedingOfEveryBird(base, 1, lists);
  const std::vector<BirdInbreeding> four = InbreedingOfEveryBird(base, 4, lists);
  // The window, which the engine takes on such a closed aviary, gives the same F to rounding.
  // Its rows are shared out over the threads too, each worked out alone.
  const std::vector<BirdInbreeding> window = InbreedingOfEveryBird(base);
  const std::vector<BirdInbreeding> windowOnOne =
      InbreedingOfEveryBird(base, 1, InbreedingMethod::Window);
  ASSERT_EQ(window.size(), one.size());
  ASSERT_EQ(windowOnOne.size(), one.size());
  for (size_t k = 0; k < one.size(); ++k) {
    EXPECT_NEAR(window[k].f, one[k].f, 1e-12) << k;
    EXPECT_EQ(window[k].f, windowOnOne[k].f) << k;
  }
  ASSERT_EQ(one.size(), records.size());
  ASSERT_EQ(four.size(), one.size());
  double most = 0;
  for (size_t k = 0; k < one.size(); ++k) {
    ASSERT_EQ(four[k].record, one[k].record);
    EXPECT_EQ(four[k].f, one[k].f) << k;
    most = std::max(most, one[k].f);
  }
  EXPECT_GT(most, 0.1);  // inbred enough for a wrong sum to show
  // The last generation at once, on four threads, through the pedigree that a screen loads.
  std::vector<std::string> last;
  for (int i = 0; i < kWidth; ++i) last.push_back(name(kGenerations - 1, i));
  Pedigree pedigree;
  std::string error;
  ASSERT_TRUE(pedigree.Load(base, last, -1, error, 4, lists)) << error;
  for (const BirdInbreeding& b : one) {
    const int node = pedigree.NodeOf(Trimmed(base.At(b.record).birdKey));
    if (node >= 0) {
      EXPECT_EQ(pedigree.Inbreeding(node), b.f);
    }
  }
}

// A line bred for thousands of generations, each bird the young of the two before it: every bird
// has every older one behind it, so the ancestor lists cost the square of the line, while the
// window holds two birds. The engine takes the window, and both give the same F and kinships.
TEST_F(InbreedingTest, ALongLineTakesTheWindowWithTheSameF) {
  constexpr int kBirds = 3000;
  const auto name = [](int i) { return "L" + std::to_string(100000 + i); };
  Family family;
  for (int i = 0; i < kBirds; ++i)
    family.Child(name(i), i >= 1 ? name(i - 1) : "", i >= 2 ? name(i - 2) : "");
  family.WriteBase(dir);
  BirdBaseReader base(dir);
  const std::string last = name(kBirds - 1);
  Pedigree window, lists;
  std::string error;
  ASSERT_TRUE(window.Load(base, {last}, -1, error)) << error;
  EXPECT_EQ(window.MethodUsed(), InbreedingMethod::Window);
  ASSERT_TRUE(lists.Load(base, {last}, -1, error, 0, InbreedingMethod::AncestorLists)) << error;
  for (int i = 0; i < kBirds; i += 97) {
    const int w = window.NodeOf(name(i)), l = lists.NodeOf(name(i));
    EXPECT_NEAR(window.Inbreeding(w), lists.Inbreeding(l), 1e-12) << i;
    EXPECT_NEAR(window.Kinship(w, window.NodeOf(name(i / 2))),
                lists.Kinship(l, lists.NodeOf(name(i / 2))), 1e-12)
        << i;
  }
  EXPECT_GT(window.Inbreeding(window.NodeOf(last)), 0.5);  // the line is deeply inbred
  // The whole base at once takes it too.
  const std::vector<BirdInbreeding> all = InbreedingOfEveryBird(base);
  ASSERT_EQ(all.size(), static_cast<size_t>(kBirds));
  for (const BirdInbreeding& b : all)
    if (Trimmed(base.At(b.record).birdKey) == last) {
      EXPECT_NEAR(b.f, lists.Inbreeding(lists.NodeOf(last)), 1e-12);
    }
}
