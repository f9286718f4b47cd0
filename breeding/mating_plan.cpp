#include "breeding/mating_plan.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "breeding/kinship.h"
#include "data/bird_base.h"
#include "data/bird_name.h"
#include "data/breeder_file.h"
#include "data/pair_record.h"
#include "data/record_file.h"
#include "data/season_file.h"
#include "data/text_field.h"
#include "text/cp437.h"
#include "text/spanish_numbers.h"

namespace fs = std::filesystem;

bool BuildMatingTable(const BirdBaseReader& base, const std::vector<std::string>& males,
                      const std::vector<std::string>& hens, MatingTable& table,
                      std::string& error) {
  table = {};
  table.males = males;
  table.hens = hens;
  std::vector<std::string> all = males;
  all.insert(all.end(), hens.begin(), hens.end());
  Pedigree pedigree;
  if (!pedigree.Load(base, all, -1, error)) return false;
  const auto variety = [&](const std::string& k) {
    const int n = pedigree.NodeOf(k);
    return n < 0 ? std::string() : pedigree.VarietyOf(n);
  };
  for (const std::string& m : males) table.maleVarieties.push_back(variety(m));
  for (const std::string& h : hens) table.henVarieties.push_back(variety(h));
  table.f.assign(males.size(), std::vector<double>(hens.size(), 0));
  for (size_t h = 0; h < hens.size(); ++h) {
    const int hen = pedigree.NodeOf(hens[h]);
    if (hen < 0) continue;  // unknown: unrelated to all
    const std::vector<double> column = pedigree.KinshipColumn(hen);
    for (size_t m = 0; m < males.size(); ++m) {
      const int male = pedigree.NodeOf(males[m]);
      table.f[m][h] = male < 0 ? 0 : column[male];
    }
  }
  table.maleMean.assign(males.size(), 0);
  table.henMean.assign(hens.size(), 0);
  for (size_t m = 0; m < males.size(); ++m)
    for (size_t h = 0; h < hens.size(); ++h) {
      table.maleMean[m] += table.f[m][h] / hens.size();
      table.henMean[h] += table.f[m][h] / males.size();
    }
  return true;
}

MatingPlan PlanMatings(const std::vector<std::vector<double>>& f, int perMale) {
  MatingPlan plan;
  const size_t males = f.size(), hens = males ? f[0].size() : 0;
  plan.maleOfHen.assign(hens, -1);
  if (males == 0 || hens == 0 || perMale < 1) return plan;
  // Rows are the hens, columns the males' copies; a hen beyond the copies gets a place of its
  // own at a cost above any F, so that every hen that can have a male has one.
  const size_t copies = males * static_cast<size_t>(perMale);
  const size_t n = hens, m = std::max(copies, hens);
  constexpr double kNoMale = 1e6;
  // Of plans whose F differ by less than what any table shows, the one with the earlier males.
  constexpr double kTieBreak = 1e-12;
  // The F of each hen's young by male, a hen's row at a time (the search reads a hen's row), and
  // each column's male and tie share: the same figures as ever, read in order.
  std::vector<double> byHen(n * males);
  for (size_t male = 0; male < males; ++male)
    for (size_t hen = 0; hen < n; ++hen) byHen[hen * males + male] = f[male][hen];
  std::vector<double> tie(m);
  std::vector<size_t> maleOf(m);
  for (size_t column = 0; column < m; ++column) {
    tie[column] = kTieBreak * static_cast<double>(column);
    maleOf[column] = column / static_cast<size_t>(perMale);
  }
  const auto cost = [&](size_t hen, size_t column) {
    return column < copies ? byHen[hen * males + maleOf[column]] + tie[column] : kNoMale;
  };
  // The Hungarian method with potentials (rows 1..n, columns 1..m), O(n^2 m).
  constexpr double kInf = std::numeric_limits<double>::infinity();
  std::vector<double> u(n + 1, 0), v(m + 1, 0);
  std::vector<size_t> match(m + 1, 0), way(m + 1, 0);
  // The columns not yet in the tree are kept in order, so that each step looks at them alone and
  // in the order (and with the figures) it always did.
  std::vector<size_t> unused, tree;
  for (size_t i = 1; i <= n; ++i) {
    match[0] = i;
    size_t j0 = 0, at = 0;
    std::vector<double> minv(m + 1, kInf);
    unused.resize(m);
    std::iota(unused.begin(), unused.end(), size_t{1});
    tree.assign(1, 0);
    do {
      if (j0 != 0) {
        unused.erase(unused.begin() + static_cast<std::ptrdiff_t>(at));
        tree.push_back(j0);
      }
      const size_t i0 = match[j0];
      const double ui = u[i0];
      double delta = kInf;
      size_t j1 = 0;
      for (size_t k = 0; k < unused.size(); ++k) {
        const size_t j = unused[k];
        const double current = cost(i0 - 1, j - 1) - ui - v[j];
        if (current < minv[j]) {
          minv[j] = current;
          way[j] = j0;
        }
        if (minv[j] < delta) {
          delta = minv[j];
          j1 = j;
          at = k;
        }
      }
      for (size_t j : tree) {
        u[match[j]] += delta;
        v[j] -= delta;
      }
      for (size_t j : unused) minv[j] -= delta;
      j0 = j1;
    } while (match[j0] != 0);
    do {
      const size_t j1 = way[j0];
      match[j0] = match[j1];
      j0 = j1;
    } while (j0 != 0);
  }
  size_t placed = 0;
  for (size_t j = 1; j <= m; ++j) {
    if (match[j] == 0 || j - 1 >= copies) continue;
    const size_t hen = match[j] - 1;
    plan.maleOfHen[hen] = static_cast<int>((j - 1) / perMale);
    plan.meanF += f[(j - 1) / perMale][hen];
    ++placed;
  }
  if (placed) plan.meanF /= placed;
  return plan;
}

bool ParsePerMale(std::string_view text, int& perMale, std::string& problem) {
  const std::string v = TrimBoth(text);
  if (v.size() == 1 && v[0] >= '1' && v[0] <= '9') {
    perMale = v[0] - '0';
    return true;
  }
  problem = Tx("va de 1 a 9, no ") + v;
  return false;
}

bool ParseThreshold(std::string_view text, double& threshold, std::string& problem) {
  std::string v = TrimBoth(text);
  std::replace(v.begin(), v.end(), ',', '.');
  // Digits with one point at most: what the field and the option take, in no locale's way.
  const bool number = !v.empty() && v.size() <= 12 &&
                      v.find_first_not_of("0123456789.") == std::string::npos &&
                      std::count(v.begin(), v.end(), '.') <= 1 && v != ".";
  const double percent = number ? NumericValue(v) : 0;
  if (!(percent > 0 && percent <= 100)) {
    problem = Tx("es un porcentaje de 0 a 100, no ") + TrimBoth(text);
    return false;
  }
  threshold = percent / 100;
  return true;
}

std::string PerMaleText(int perMale) {
  return std::to_string(perMale);
}

std::string ThresholdText(double threshold) {
  return PercentFigure(threshold);
}

std::string OutsideTheBaseLine(const BirdBaseReader& base, const std::vector<std::string>& males,
                               const std::vector<std::string>& hens, std::vector<bool>* outside) {
  size_t count = 0, all = 0;
  if (outside) outside->clear();
  for (const auto* list : {&males, &hens})
    for (const std::string& key : *list) {
      const bool out = base.IndexOf(key) < 0;
      count += out;
      ++all;
      if (outside) outside->push_back(out);
    }
  if (count == 0) return {};
  return Tx("Fuera de la base general: ") + std::to_string(count) + " de " + std::to_string(all) +
         Tx(all == 1 ? " pájaro" : " pájaros") + Tx(" (cuentan sin padres conocidos)");
}

std::string PlanHeading(const MatingPlan& plan, const MatingParameters& parameters) {
  return Tx("Plan (") + std::to_string(parameters.perMale) +
         (parameters.perMale == 1 ? " hembra" : " hembras") +
         Tx(" por macho como mucho): F media de las crías ") + PercentText(plan.meanF);
}

std::string PlanMarks(const MatingTable& t, const MatingPlan& plan,
                      const MatingParameters& parameters) {
  size_t marked = 0;
  for (size_t h = 0; h < t.hens.size(); ++h) marked += PlanLineMarked(t, plan, h, parameters);
  return Tx("* = F de las crías desde el umbral (") + PercentText(parameters.threshold) +
         "): " + std::to_string(marked) + (marked == 1 ? Tx(" pareja") : Tx(" parejas"));
}

bool PlanLineMarked(const MatingTable& t, const MatingPlan& plan, size_t h,
                    const MatingParameters& parameters) {
  const int m = plan.maleOfHen[h];
  return m >= 0 && t.f[m][h] >= parameters.threshold;
}

std::string PlanLine(const MatingTable& t, const MatingPlan& plan, size_t h,
                     const MatingParameters& parameters, const BirdNames& names) {
  const int m = plan.maleOfHen[h];
  const std::string hen = Tx("Hembra ") + names.Name(t.hens[h]);
  if (m < 0) return hen + Tx(": sin macho (no hay bastantes)");
  return Tx("Macho ") + names.Name(t.males[m]) + " x " + hen + Tx(": F crías ") +
         PercentText(t.f[m][h]) + (PlanLineMarked(t, plan, h, parameters) ? " *" : "");
}

std::vector<std::string> MatingPlanLines(const MatingTable& t, const MatingPlan& plan,
                                         const MatingParameters& parameters,
                                         const BirdNames& names) {
  std::vector<std::string> lines;
  const auto cell = [](std::string text, size_t width) {
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
  };
  lines.push_back("Machos (M) y hembras (H), con su parentesco medio con los del otro sexo:");
  for (size_t m = 0; m < t.males.size(); ++m)
    lines.push_back("  M" + std::to_string(m + 1) + " " +
                    names.Name(t.males[m], t.maleVarieties[m]) + Tx("  media ") +
                    PercentText(t.maleMean[m]));
  for (size_t h = 0; h < t.hens.size(); ++h)
    lines.push_back("  H" + std::to_string(h + 1) + " " + names.Name(t.hens[h], t.henVarieties[h]) +
                    Tx("  media ") + PercentText(t.henMean[h]));
  lines.push_back("");
  lines.push_back(Tx("F de las crías (%) de cada macho con cada hembra; * desde el ") +
                  PercentText(parameters.threshold) + ":");
  constexpr size_t kBlock = 10;
  for (size_t first = 0; first < t.hens.size(); first += kBlock) {
    const size_t last = std::min(first + kBlock, t.hens.size());
    std::string heading = "      ";
    for (size_t h = first; h < last; ++h) heading += cell("H" + std::to_string(h + 1), 7);
    lines.push_back(heading);
    for (size_t m = 0; m < t.males.size(); ++m) {
      std::string row = cell("M" + std::to_string(m + 1), 4) + "  ";
      for (size_t h = first; h < last; ++h)
        row += cell(PercentFigure(t.f[m][h]) + (t.f[m][h] >= parameters.threshold ? "*" : " "), 7);
      lines.push_back(row);
    }
    lines.push_back("");
  }
  lines.push_back(PlanHeading(plan, parameters));
  lines.push_back(PlanMarks(t, plan, parameters));
  for (size_t h = 0; h < t.hens.size(); ++h)
    lines.push_back("  " + PlanLine(t, plan, h, parameters, names));
  return lines;
}

void SeasonCandidates(const std::vector<PairRecord>& cards, std::vector<std::string>& males,
                      std::vector<std::string>& hens) {
  const auto add = [](std::vector<std::string>& list, const std::string& key) {
    if (!key.empty() && std::find(list.begin(), list.end(), key) == list.end()) list.push_back(key);
  };
  for (const PairRecord& card : cards) {
    add(males, AdultBirdKey(card.male.ring, card.male.year));
    add(hens, AdultBirdKey(card.female.ring, card.female.year));
  }
}

std::vector<std::string> YoungOfSeason(const BirdBaseReader& base, const BirdNames& names,
                                       const std::string& breederNumber, long season) {
  std::vector<std::string> young;
  const std::string number = TrimRight(breederNumber), digits = std::to_string(season);
  for (size_t i = 0; i < base.Count(); ++i) {
    const BirdRecord& r = base.At(i);
    // A young bird has parents on record: an adult alone has none.
    if (TrimRightView(std::string_view(r.fatherKey, 15)).empty() &&
        TrimRightView(std::string_view(r.motherKey, 15)).empty())
      continue;
    const BirdPartViews parts = names.SplitViews(std::string_view(r.birdKey, 15));
    if (parts.breeder == number && parts.year == digits) young.push_back(Trimmed(r.birdKey));
  }
  young.erase(std::unique(young.begin(), young.end()), young.end());
  return young;
}

PlanCandidates CandidatesForSeason(const fs::path& dir, const BirdBaseReader& base,
                                   const char (&breederNumber)[4], long year,
                                   const CardSexes& cards, const RememberedSexes& remembered) {
  PlanCandidates out;
  std::vector<PairRecord> season;
  std::string error;
  const DataDirectoryListing listing(dir);
  if (const auto own = listing.Find(PairFileName(breederNumber, year))) {
    if (!ReadSeasonPairs(*own, season, out.error)) return out;
    if (!season.empty()) {
      out.fromCards = true;
      out.seasons = {year};
      SeasonCandidates(season, out.males, out.hens);
      return out;
    }
  }
  // The breeder's last two seasons with cards before this one.
  std::vector<std::pair<long, std::vector<PairRecord>>> before;
  for (long y = year - 1; y >= std::max(0L, year - 100) && before.size() < 2; --y) {
    const auto path = listing.Find(PairFileName(breederNumber, y));
    if (!path) continue;
    if (!ReadSeasonPairs(*path, season, out.error)) return out;
    if (!season.empty()) before.push_back({y, season});
  }
  std::vector<std::string> seen;
  const auto take = [&](const std::string& key) {
    if (key.empty() || std::find(seen.begin(), seen.end(), key) != seen.end()) return;
    seen.push_back(key);
    bool contradiction = false;
    const Sex sex = SexOfBird(key, cards, remembered, &contradiction);
    if (contradiction) out.contradictions.push_back(key);
    (sex == Sex::Male ? out.males : sex == Sex::Hen ? out.hens : out.unsexed).push_back(key);
  };
  for (auto it = before.rbegin(); it != before.rend(); ++it) {
    out.seasons.push_back(it->first);
    for (const PairRecord& card : it->second) {
      take(AdultBirdKey(card.male.ring, card.male.year));
      take(AdultBirdKey(card.female.ring, card.female.year));
    }
  }
  if (!before.empty()) {
    const BirdNames names = BirdNames::OfDataDirectory(dir);
    for (const std::string& key :
         YoungOfSeason(base, names, Trimmed(breederNumber), before.front().first))
      take(key);
  }
  return out;
}

std::vector<std::string> CandidateLines(const PlanCandidates& c, const BirdBaseReader& base,
                                        const BirdNames& names) {
  std::vector<std::string> lines;
  const auto year = [](long y) { return std::to_string(y); };
  if (c.fromCards) {
    lines.push_back(Tx("Los machos y las hembras de las fichas de ") + year(c.seasons.front()) +
                    ".");
  } else if (c.seasons.empty()) {
    lines.push_back(Tx("Ni esta temporada ni las anteriores tienen fichas: añade los pájaros."));
  } else {
    std::string adults;
    for (size_t k = 0; k < c.seasons.size(); ++k) adults += (k ? " y " : "") + year(c.seasons[k]);
    lines.push_back(Tx("Temporada sin fichas: los adultos de las fichas de ") + adults +
                    Tx(" y las crías de ") + year(c.seasons.back()) + ".");
  }
  const auto bird = [&](const std::string& key) {
    const auto found = base.Find(key);
    return "  " +
           names.Name(key, found ? std::string_view(found->variety, 40) : std::string_view());
  };
  for (const auto& [title, list] : {std::pair{Tx("Machos:"), &c.males},
                                    {Tx("Hembras:"), &c.hens},
                                    {Tx("Sin sexo conocido (dáselo en Sexos):"), &c.unsexed}}) {
    if (list->empty()) continue;
    lines.push_back(title);
    for (const std::string& key : *list) lines.push_back(bird(key));
  }
  for (const std::string& key : c.contradictions)
    lines.push_back(Tx("Aviso: las fichas y la lista de sexos no dicen lo mismo de ") +
                    names.Name(key) + ".");
  return lines;
}
