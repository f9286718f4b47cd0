/*
 * Sums the clutch counts of pair records into season and range totals, derives four percentages
 * from them and lays them out as text rows, narrow or wide. ComputeYearStatistics goes through one
 * breeder's season files and adds a row and a share of the total for each season with pairs;
 * ComputeClubStatistics runs it for the enrolled breeders and merges their seasons by year before
 * it makes any row. Rates come from summed counts and are not averages of other rates. The rate
 * functions divide without a check, so the row builders test for zero eggs or hatched birds first.
 */
#include "breeding/breeding_statistics.h"

#include <map>
#include <string_view>

#include "data/breeder_file.h"
#include "data/season_file.h"
#include "data/text_field.h"
#include "text/cp437.h"
#include "text/number_format.h"

namespace fs = std::filesystem;

void BreedingCounts::Add(const PairRecord& pair) {
  for (const LayingEntry& c : pair.clutches) {
    eggs += c.eggs;
    failed += c.failed;
    hatched += c.hatched;
    dead += c.dead;
  }
}

void BreedingCounts::Add(const BreedingCounts& o) {
  eggs += o.eggs;
  failed += o.failed;
  hatched += o.hatched;
  dead += o.dead;
}

// Tests the divisor of the rate: eggs for Ifa and Ipn, hatched birds for the other two. Ask this
// before RateOf, which divides unchecked. With 12 eggs and none hatched, Ifa and Ipn are known,
// Iba and Ipv are not.
bool HasRate(Rate rate, const BreedingCounts& c) {
  return rate == Rate::Ifa || rate == Rate::Ipn ? c.eggs != 0 : c.hatched != 0;
}

namespace {

// The four rates, in single precision.
float Ifa(const BreedingCounts& c) {
  return c.failed * 100.0f / c.eggs;
}
float Iba(const BreedingCounts& c) {
  return c.dead * 100.0f / c.hatched;
}
float Ipn(const BreedingCounts& c) {
  // The complement of Ifa: 40 eggs with 5 failed give 35 * 100 / 40 = 87.5 here and 12.5 there.
  return (c.eggs - c.failed) * 100.0f / c.eggs;
}
float Ipv(const BreedingCounts& c) {
  return (c.hatched - c.dead) * 100.0f / c.hatched;
}

}  // namespace

float RateOf(Rate rate, const BreedingCounts& c) {
  switch (rate) {
    case Rate::Ifa:
      return Ifa(c);
    case Rate::Iba:
      return Iba(c);
    case Rate::Ipn:
      return Ipn(c);
    default:
      return Ipv(c);
  }
}

namespace {

// The widest a row may be from column 3 with the frame whole on column 80.
constexpr size_t kRowRoom = 77;

std::string SeasonRowAs(long year, const BreedingCounts& c, bool fitted) {
  const auto f = fitted ? FormatUsingFitted : FormatUsing;
  std::string row = AsNumber(year) + "   ";
  row += f("###  ", {c.eggs}) + f("###  ", {c.failed});
  // An unknown rate leaves eight blanks, the width of its format, so the columns after it stay in
  // place.
  row += c.eggs != 0 ? f(" ##.#%  ", {Ifa(c)}) : std::string(8, ' ');
  row += f("###  ", {c.hatched}) + f("###  ", {c.dead});
  row += c.hatched != 0 ? f(" ##.#%  ", {Iba(c)}) : std::string(8, ' ');
  row += f("###  ", {c.hatched - c.dead});
  if (c.eggs != 0 && c.hatched != 0) row += f("  ##.#%     ##.#%", {Ipn(c), Ipv(c)});
  return row;
}

// Divides by both eggs and hatched, so the caller must have ruled out zero in either, as TotalsRow
// does.
std::string TotalsRowAs(const BreedingCounts& t, bool fitted) {
  const auto f = fitted ? FormatUsingFitted : FormatUsing;
  return f(" Total   ###  ###   ##.#%  ###  ###   ##.#%  ###",
           {t.eggs, t.failed, Ifa(t), t.hatched, t.dead, Iba(t), t.hatched - t.dead}) +
         f("    ##.#%     ##.#%", {Ipn(t), Ipv(t)});
}

}  // namespace

// A row keeps the "%" of a value too wide for its column while the row fits the frame; past
// it, such values show as "***" and the frame stays whole.
std::string SeasonRow(long year, const BreedingCounts& c) {
  const std::string row = SeasonRowAs(year, c, false);
  return row.size() <= kRowRoom ? row : SeasonRowAs(year, c, true);
}

std::string TotalsRow(const BreedingCounts& t) {
  if (t.eggs == 0 || t.hatched == 0) return {};
  const std::string row = TotalsRowAs(t, false);
  return row.size() <= kRowRoom ? row : TotalsRowAs(t, true);
}

namespace {

// Nine places a column: counts to 9 999 999 and rates to 100.0 % fit.
std::string WideColumns(std::string row, const BreedingCounts& c) {
  const auto count = [&](float v) { row += FormatUsing("#######  ", {v}); };
  const auto rate = [&](bool known, float v) {
    row += known ? FormatUsing(" ###.#%  ", {v}) : std::string(9, ' ');
  };
  count(c.eggs);
  count(c.failed);
  // The argument is computed before the lambda looks at its flag, so the division itself has to be
  // avoided here too.
  rate(c.eggs != 0, c.eggs != 0 ? Ifa(c) : 0);
  count(c.hatched);
  count(c.dead);
  rate(c.hatched != 0, c.hatched != 0 ? Iba(c) : 0);
  count(c.hatched - c.dead);
  const bool both = c.eggs != 0 && c.hatched != 0;
  rate(both, both ? Ipn(c) : 0);
  rate(both, both ? Ipv(c) : 0);
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

}  // namespace

std::string WideHeaderRow() {
  // Nine columns but ten bytes, as the ñ takes two in UTF-8. The labels are ASCII, so their size
  // is their width: "Hu." gets four blanks before it and two after.
  std::string row = " Año     ";
  for (const char* label :
       {"Hu.", "Fa.", "Ifa(%)", "Pa.", "Ba.", "Iba(%)", "To.", "Ipn(%)", "Ipv(%)"})
    row += std::string(7 - std::string_view(label).size(), ' ') + label + "  ";
  while (row.back() == ' ') row.pop_back();
  return row;
}

std::string WideSeasonRow(long year, const BreedingCounts& c) {
  return WideColumns(AsNumber(year) + "   ", c);
}

std::string WideTotalsRow(const BreedingCounts& t) {
  if (t.eggs == 0 || t.hatched == 0) return {};
  return WideColumns(" Total   ", t);
}

// Stops at the first file that cannot be read and returns the seasons gathered so far with read
// false, so test read before using the totals. lastPair keeps its old value when no season has a
// pair.
YearStatistics ComputeYearStatistics(const fs::path& dir, const char (&breederNumber)[4],
                                     long firstYear, long lastYear, PairRecord& lastPair,
                                     bool removeEmpty) {
  YearStatistics out;
  const DataDirectoryListing listing(dir);
  std::vector<PairRecord> pairs;
  for (const Season& season :
       SeasonsOfRange(listing, breederNumber, firstYear, lastYear, removeEmpty)) {
    if (!ReadSeasonPairs(season.path, pairs, out.error)) {
      out.read = false;
      return out;
    }
    if (pairs.empty()) continue;  // only a partial record: no pair, no row
    BreedingCounts season_counts;
    for (const PairRecord& pair : pairs) season_counts.Add(pair);
    lastPair = pairs.back();
    out.seasons.push_back({season.year, season_counts});
    out.rows.push_back(SeasonRow(season.year, season_counts));
    out.total.Add(season_counts);
  }
  return out;
}

bool MeansTheClub(std::string_view number) {
  const std::string n = ToUpper(TrimBoth(number));
  return n.empty() || n == "TODO" || n == "TODOS";
}

ClubStatistics ComputeClubStatistics(const fs::path& dir, long firstYear, long lastYear,
                                     bool removeEmpty) {
  ClubStatistics club;
  std::vector<BreederRecord> breeders;
  if (!ReadAllBreeders(dir, breeders, club.all.error)) {
    club.all.read = false;
    return club;
  }
  // Keyed by year, so the club's seasons come out in ascending order however the breeders' seasons
  // interleave: 1998 and 2000 of one and 1999 of another give 1998, 1999, 2000.
  std::map<long, BreedingCounts> byYear;
  PairRecord last{};
  for (const BreederRecord& b : breeders) {
    if (Trimmed(b.breederNumber).empty()) continue;
    const YearStatistics one =
        ComputeYearStatistics(dir, b.breederNumber, firstYear, lastYear, last, removeEmpty);
    // One unreadable breeder fails the whole club. The yearly rows are only made after this loop,
    // so none exist yet at this point.
    if (!one.read) {
      club.all.read = false;
      club.all.error = one.error;
      return club;
    }
    if (one.seasons.empty()) continue;
    for (const SeasonCounts& s : one.seasons) byYear[s.year].Add(s.counts);
    club.breeders.push_back({Trimmed(b.breederNumber), one.total});
  }
  for (const auto& [year, counts] : byYear) {
    club.all.seasons.push_back({year, counts});
    club.all.rows.push_back(SeasonRow(year, counts));
    club.all.total.Add(counts);
  }
  return club;
}
