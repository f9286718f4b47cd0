#include "genealogy/regeneration.h"

#include <cstring>
#include <fstream>
#include <map>
#include <random>

#include "breeding/inbreeding_summary.h"
#include "data/bird_base.h"
#include "data/bird_base_origin.h"
#include "data/bird_base_reader.h"
#include "data/breeder_file.h"
#include "genealogy/genera.h"
#include "tests/support/program_fixture.h"
#include "tests/support/records.h"

namespace {

class QuietProgress : public RegenerationProgress {};

// The reference: every bird stored one at a time into the base on disk.
class DiskSink : public BirdSink {
 public:
  explicit DiskSink(const std::filesystem::path& dir) : dir_(dir) {}
  bool Adult(BirdRecord& r) override { return StoreAdultBird(dir_, r, quiet_); }
  bool Young(BirdRecord& r) override { return StoreYoungBird(dir_, r, quiet_); }

 private:
  std::filesystem::path dir_;
  Progress quiet_;
};

}  // namespace

class Regeneration : public ProgramTest {
 protected:
  std::map<std::string, BirdRecord> Base() {
    std::string file = ReadFile(kBirdBaseFile);
    std::map<std::string, BirdRecord> out;
    for (size_t i = 0; i + 85 <= file.size(); i += 85) {
      BirdRecord r;
      std::memcpy(&r, file.data() + i, 85);
      out[Trimmed(r.birdKey)] = r;
    }
    return out;
  }
  bool Rebuild(long first, long last) {
    QuietProgress q;
    std::string error;
    return RebuildBirdBase(dir, first, last, q, error);
  }
};

TEST_F(Regeneration, FixtureExercisesEveryRule) {
  WriteFile(kBreederFile,
            Bytes(MakeBreeder("1234")) + Bytes(MakeBreeder("    ")) + Bytes(MakeBreeder("55")));
  // 1234, season 1998: pair 1 (read last) and pair 2 (dropped, read first).
  PairRecord p1 = MakePair("1234-001", "1996", "1234-002", "1996", "Verde", "Isabela");
  SetClutch(p1, 1, "01/03/98", 4, 0, 3, 0, "010 *011  012");
  SetClutch(p1, 2, "01/05/98", 3, 0, 3, 0, "020");  // 020 also in pair 2: pair 1 is read last
  std::memset(p1.clutches[3].rings, 0, sizeof p1.clutches[3].rings);  // a row never written
  SetClutch(p1, 5, "", 0, 0, 0, 0, "   ");                            // blanks only
  PairRecord p2 = MakePair("12345", "1995", "1234-003", "1995", "Sin clave", "Agata");
  p2.status = Dropped;
  SetClutch(p2, 1, "x", 1, 0, 1, 0, "020");
  WriteSeason("1234998.DAT", {p1, p2});
  // 1234, season 1999: young 010 of 1998 is now a male, under a later variety.
  PairRecord p3 = MakePair("1234-010", "1998", "55-9", "1998", "Lipocromo", "Mosaico");
  SetClutch(p3, 1, "d", 2, 0, 2, 0, "100");
  WriteSeason("1234999.DAT", {p3});
  WriteSeason("55998.DAT", {}, "");      // empty: deleted
  WriteSeason("55999.DAT", {}, "part");  // a partial record only: kept, untouched
  WriteSeason("998.DAT", {p1});          // the breeder with a blank number is skipped
  ASSERT_TRUE(Rebuild(1998, 1999));

  auto base = Base();
  std::vector<std::string> keys;
  for (auto& [k, r] : base) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"12340011996", "12340021996", "12340031995",
                                            "12340101998", "12340111998", "12340121998",
                                            "12340201998", "12341001999", "5591998"}));
  EXPECT_EQ(Trimmed(base["12340201998"].fatherKey), "12340011996");  // the row read last
  EXPECT_EQ(Trimmed(base["12340101998"].variety), "Lipocromo");
  EXPECT_EQ(Trimmed(base["12340101998"].fatherKey), "12340011996");
  EXPECT_EQ(Trimmed(base["12340101998"].motherKey), "12340021996");
  EXPECT_EQ(Trimmed(base["12341001999"].fatherKey), "12340101998");
  EXPECT_EQ(Trimmed(base["12340031995"].variety), "Agata");  // from a dropped pair
  EXPECT_FALSE(Exists("55998.DAT"));
  EXPECT_EQ(ReadFile("55999.DAT"), "part");
  EXPECT_TRUE(Exists("1234998.DAT"));
}

TEST_F(Regeneration, LowerCaseSeasonFileAndAnAdultWithoutKey) {
  WriteFile(kBreederFile, Bytes(MakeBreeder("7")));
  PairRecord r = MakePair("12345", "1990", "7-1", "1990");
  SetClutch(r, 1, "d", 1, 0, 1, 0, "5");
  WriteSeason("7991.dat", {r});  // as copied from a FAT disk
  ASSERT_TRUE(Rebuild(1991, 1991));
  auto base = Base();
  ASSERT_EQ(base.size(), 2u);
  EXPECT_EQ(Whole(base["751991"].fatherKey), std::string(15, ' '));
  EXPECT_EQ(Trimmed(base["751991"].motherKey), "711990");
}

// Over hundreds of seasons, read a batch at a time on the cores while the batch before goes into
// the base; a season that cannot be read, late among them, leaves the base as it was.
TEST_F(Regeneration, InMemoryEqualsOneAtATimeOnDisk) {
  std::mt19937 rng(7);
  auto pick = [&](int n) { return static_cast<int>(rng() % n); };
  std::string breeders;
  const char* varieties[] = {"Verde", "Isabela", "Agata", "Mosaico", "Blanco"};
  for (int b = 0; b < 4; ++b) breeders += Bytes(MakeBreeder(std::to_string(10 + b)));
  WriteFile(kBreederFile, breeders);
  for (int b = 0; b < 4; ++b) {
    for (int year = 1900; year <= 2029; ++year) {
      std::vector<PairRecord> pairs;
      // Most seasons hold a pair at most, so that the base made one bird at a time stays quick.
      const bool full = year >= 2000 && year <= 2002;
      for (int n = full ? pick(6) : pick(2); n > 0; --n) {
        // Parents are often earlier young birds, sometimes of other breeders; rings collide.
        auto ring = [&] { return std::to_string(10 + pick(4)) + "-" + std::to_string(pick(30)); };
        PairRecord r =
            MakePair(ring(), std::to_string(1999 + pick(3)), ring(), std::to_string(1999 + pick(3)),
                     varieties[pick(5)], varieties[pick(5)]);
        r.status = static_cast<int16_t>(pick(2));
        for (int k = 1; k <= 7; ++k) {
          if (!full || pick(3) == 0) continue;
          std::string rings;
          for (int y = pick(5); y > 0; --y)
            rings += (pick(4) == 0 ? "*" : "") + std::to_string(pick(30)) + " ";
          SetClutch(r, k, "d", 4, 0, 3, 0, rings);
        }
        pairs.push_back(r);
      }
      WriteSeason(std::to_string(10 + b) + std::to_string(year).substr(1) + ".DAT", pairs);
    }
  }
  ASSERT_TRUE(Rebuild(1899, 2030));
  std::string fast = ReadFile(kBirdBaseFile);
  std::filesystem::remove(dir / kBirdBaseFile);
  DiskSink disk(dir);
  QuietProgress q;
  std::string error;
  ASSERT_TRUE(CollectBirds(dir, 1899, 2030, disk, q, error));
  std::string slow = ReadFile(kBirdBaseFile);
  EXPECT_GT(slow.size(), 85u * 300);
  EXPECT_EQ(fast, slow);
  std::filesystem::remove(dir / "13025.DAT");
  std::filesystem::create_directory(dir / "13025.DAT");
  EXPECT_FALSE(Rebuild(1899, 2030));
  EXPECT_EQ(ReadFile(kBirdBaseFile), slow);
}

TEST_F(Regeneration, ReadFailureKeepsTheOldBase) {
  WriteFile(kBreederFile, Bytes(MakeBreeder("1")));
  WriteFile(kBirdBaseFile, "old base");
  std::filesystem::create_directory(dir / "1998.DAT");  // a season that cannot be read
  EXPECT_FALSE(Rebuild(1998, 1998));
  EXPECT_EQ(ReadFile(kBirdBaseFile), "old base");
}

TEST_F(Regeneration, UnsafeBreederNumberReadsAndWritesNothingOutside) {
  std::filesystem::path sub = dir / "sub";
  std::filesystem::create_directory(sub);
  std::ofstream(dir / "x998.DAT") << std::string(794, ' ');  // what "../x" would reach from sub
  std::ofstream(sub / kBreederFile, std::ios::binary) << Bytes(MakeBreeder("../x"));
  QuietProgress q;
  std::string error;
  ASSERT_TRUE(RebuildBirdBase(sub, 1998, 1998, q, error));
  EXPECT_EQ(std::filesystem::file_size(sub / kBirdBaseFile), 0u);
  EXPECT_TRUE(Exists("x998.DAT"));
}

TEST_F(Regeneration, ScreenAsksForTheYearsThenRegenerates) {
  WriteFile(kBreederFile, Bytes(MakeBreeder("1")));
  WriteSeason("1998.DAT", {MakePair("1-1", "1997", "1-2", "1997")});
  // First after last: the screen comes back with the texts kept; then 1998 to 1998.
  Keys({"1999", keys::Enter, "1998", keys::Enter});
  Keys({"1998", keys::Enter, keys::Enter});
  Keys({"x"});
  bool redrawn = false, told = false;
  device.onKey = [&](const Screen&) {
    if (device.Pending() == 7)
      redrawn = TextAt(6, 20, 4) == "1999" && TextAt(6, 5, 14) == "Año de inicio:";
    if (device.Pending() == 1) told = ScreenShows("regenerada correctamente. ");
  };
  ASSERT_TRUE(Run(RegenerateBirdBase));
  EXPECT_EQ(device.Pending(), 0u);  // the message box took the last key
  EXPECT_TRUE(redrawn);
  EXPECT_TRUE(told);
  EXPECT_EQ(Base().size(), 2u);
}

TEST_F(Regeneration, EscOnTheInputScreenTouchesNothing) {
  WriteFile(kBirdBaseFile, "old");
  Keys({"1998", keys::Enter, keys::Esc});
  ASSERT_TRUE(Run(RegenerateBirdBase));
  EXPECT_EQ(ReadFile(kBirdBaseFile), "old");
  Keys({keys::Esc});
  ASSERT_TRUE(Run(RegenerateBirdBase));
  EXPECT_EQ(TextAt(24, 3, 33), " Introduce año de inicio y fin. [");
}

// A range without a season is asked about before the base is replaced by an empty one.
TEST_F(Regeneration, RangeWithoutSeasonsIsAskedAboutThenLeavesAnEmptyBase) {
  WriteFile(kBirdBaseFile, std::string(85, 'x'));
  bool asked = false;
  device.onKey = [&](const Screen&) {
    asked |= ScreenShows("Entre 2000 y 2001 no hay ninguna temporada: la base quedará vacía.");
  };
  Keys({"2000", keys::Enter, "2001", keys::Enter, "n", keys::Esc});
  EXPECT_TRUE(Run(RegenerateBirdBase));  // n: back to the years; Esc leaves
  EXPECT_TRUE(asked);
  EXPECT_EQ(ReadFile(kBirdBaseFile), std::string(85, 'x'));
  Keys({"2000", keys::Enter, "2001", keys::Enter, "s", "x"});
  ASSERT_TRUE(Run(RegenerateBirdBase));
  EXPECT_EQ(ReadFile(kBirdBaseFile), "");
}

// The screen tells which seasons are on disk (only those typed go into the base) and, after the
// work, how many parents stayed out for a ring without its breeder part.
TEST_F(Regeneration, TheScreenShowsTheSeasonsOnDiskAndTheAdultsLeftOut) {
  Keys({keys::Esc});
  ASSERT_TRUE(Run(RegenerateBirdBase));
  EXPECT_EQ(TrimRight(TextAt(20, 5, 60)), "Temporadas en disco: ninguna");
  WriteFile(kBreederFile, Bytes(MakeBreeder("12AB")) + Bytes(MakeBreeder("7")));
  WriteSeason("12AB998.DAT", {MakePair("A001", "1997", "A002", "1997")});
  WriteSeason("7026.DAT", {MakePair("7-1", "2025", "B3", "2025")});
  WriteSeason("99010.DAT", {MakePair("99-1", "2009", "99-2", "2009")});  // no such breeder
  bool told = false;
  device.onKey = [&](const Screen&) {
    told |= TrimRight(TextAt(20, 5, 75)) ==
            "3 adultos fuera de la base: su anilla no lleva el criador (12AB-001).";
  };
  Keys({keys::Esc});
  ASSERT_TRUE(Run(RegenerateBirdBase));
  EXPECT_EQ(TrimRight(TextAt(20, 5, 60)), "Temporadas en disco: 1998-2026");
  Keys({"1998", keys::Enter, "2026", keys::Enter, "x"});
  ASSERT_TRUE(Run(RegenerateBirdBase));
  EXPECT_TRUE(told);
  EXPECT_EQ(Base().size(), 1u);  // 7-1 alone has a key
}

// A clutch's young written 12AB-101 or 101 are one bird: the next season's card of two of them
// finds their pedigree; a ring of another breeder, or too long, is named after the work.
TEST_F(Regeneration, YoungRingsInEitherFormAreOneBirdAndTheOthersAreNamed) {
  WriteFile(kBreederFile, Bytes(MakeBreeder("12AB")));
  PairRecord parents = MakePair("12AB-1", "2024", "12AB-2", "2024");
  SetClutch(parents, 1, "10/03/25", 4, 0, 4, 0, "12AB-101 102 34CD-103 *12AB-12345678");
  WriteSeason("12AB025.DAT", {parents});
  WriteSeason("12AB026.DAT", {MakePair("12AB-101", "2025", "12AB-102", "2025")});
  std::vector<std::string> told;
  device.onKey = [&](const Screen&) {
    if (ScreenShows(" Mensaje: "))
      told = {TrimRight(TextAt(21, 5, 75)), TrimRight(TextAt(22, 5, 75))};
  };
  Keys({keys::Enter, keys::Enter, "x"});  // the fields hold the seasons on disk: 2025 to 2026
  ASSERT_TRUE(Run(RegenerateBirdBase));
  const auto base = Base();
  ASSERT_TRUE(base.count("12AB1012025"));
  EXPECT_EQ(Trimmed(base.at("12AB1012025").fatherKey), "12AB12024");
  EXPECT_EQ(Trimmed(base.at("12AB1012025").variety), "Verde");  // the adult of the next season
  EXPECT_TRUE(base.count("12AB1022025"));
  EXPECT_EQ(told, (std::vector<std::string>{
                      "1 anilla de cría con otro criador: 34CD-103 (12AB 2025, pareja 1)",
                      "1 anilla de cría demasiado larga: *12AB-12345678 (12AB 2025, pareja 1)"}));
  // The card of the next season: full siblings.
  const BirdBaseReader reader(dir);
  const YoungInbreeding young = InbreedingOfYoung(reader, "12AB1012025", "12AB1022025");
  EXPECT_EQ(young.outcome, YoungInbreeding::Known);
  EXPECT_DOUBLE_EQ(young.f, 0.25);
}

// A range that leaves seasons on disk out is asked about; what the base is made from is written
// with it, and any change to the cards after it makes it out of date.
TEST_F(Regeneration, APartialBaseIsAskedAboutAndAChangedCardMakesItOutOfDate) {
  WriteFile(kBreederFile, Bytes(MakeBreeder("12AB")));
  for (const char* season : {"12AB019.DAT", "12AB024.DAT", "12AB025.DAT", "12AB026.DAT"})
    WriteSeason(season, {MakePair("12AB-1", "2018", "12AB-2", "2018")});
  EXPECT_TRUE(BirdBaseIsStale(dir));  // no base made from them yet
  bool asked = false;
  device.onKey = [&](const Screen&) {
    asked |= TrimRight(TextAt(21, 5, 75)) ==
                 "Las temporadas 2019, 2024-2025 están en el disco y no entrarán en la base." &&
             TextAt(22, 5, 14) == "¿Seguro? (s/n)";
  };
  // 2026 alone, refused; then 2019 to 2026.
  Keys({"2026", keys::Enter, "2026", keys::Enter, "n", "2019", keys::Enter, keys::Enter, "x"});
  ASSERT_TRUE(Run(RegenerateBirdBase));
  EXPECT_TRUE(asked);
  EXPECT_TRUE(Exists(kBirdBaseOriginFile));
  EXPECT_FALSE(BirdBaseIsStale(dir));
  // A card added; a season dropped from disk; a new one.
  WriteSeason("12AB025.DAT", {MakePair("12AB-1", "2018", "12AB-2", "2018"),
                              MakePair("12AB-3", "2018", "12AB-4", "2018")});
  EXPECT_TRUE(BirdBaseIsStale(dir));
  Keys({"2019", keys::Enter, "2026", keys::Enter, "x"});
  ASSERT_TRUE(Run(RegenerateBirdBase));
  EXPECT_FALSE(BirdBaseIsStale(dir));
  std::filesystem::remove(dir / "12AB019.DAT");
  EXPECT_TRUE(BirdBaseIsStale(dir));
  // A base of 2024 to 2026 only, said yes to, is out of date as long as 2019 is on disk.
  WriteSeason("12AB019.DAT", {MakePair("12AB-1", "2018", "12AB-2", "2018")});
  Keys({"2024", keys::Enter, "2026", keys::Enter, "s", "x"});
  ASSERT_TRUE(Run(RegenerateBirdBase));
  EXPECT_TRUE(BirdBaseIsStale(dir));
}
