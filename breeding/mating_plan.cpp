/*
 * Turns candidate birds into a table of the F their young would have, and that table into a plan
 * that gives hens their males under a cap per male. BuildMatingTable fills the kinships, from the
 * kept base pedigree when it can; PlanMatings reads just the numbers and solves an assignment by
 * cost. The text functions read table and plan together, so both must come from the same lists in
 * the same order: birds are known there by their place, with -1 for no male. The rest gathers
 * candidates from season cards and the base, and reads the two parameters as typed.
 */
#include "breeding/mating_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numeric>
#include <queue>

#include "breeding/base_inbreeding.h"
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

// Cell [m][h] is the kinship of male m and hen h, which is the F of their young. On false the
// table holds just the two lists of keys, without varieties, cells or means.
bool BuildMatingTable(const BirdBaseReader& base, const std::vector<std::string>& males,
                      const std::vector<std::string>& hens, MatingTable& table, std::string& error,
                      const BaseInbreeding* kept) {
  table = {};
  table.males = males;
  table.hens = hens;
  std::vector<std::string> all = males;
  all.insert(all.end(), hens.begin(), hens.end());
  std::vector<int> maleNodes, henNodes;
  bool loop = false;
  if (kept) {
    for (const std::string& m : males) maleNodes.push_back(kept->NodeOf(base, m));
    for (const std::string& h : hens) henNodes.push_back(kept->NodeOf(base, h));
    for (const auto* nodes : {&maleNodes, &henNodes})
      for (const int n : *nodes) loop = loop || kept->OnALoop(n);
  }
  // One bird on a loop is enough to leave the kept pedigree: the parents of such birds are cut
  // there, so the kinships would miss ancestors, whereas Load below finds the loop and gives the
  // reason.
  if (kept && !loop) {
    const auto variety = [&](int node) {
      return node < 0
                 ? std::string()
                 : Trimmed(
                       base.At(kept->Pedigree().recordOfNode[static_cast<size_t>(node)]).variety);
    };
    for (const int n : maleNodes) table.maleVarieties.push_back(variety(n));
    for (const int n : henNodes) table.henVarieties.push_back(variety(n));
    table.f = kept->KinshipTable(maleNodes, henNodes);
  } else {
    // Nothing kept, or a loop the pedigree names.
    Pedigree pedigree;
    // Males and hens go into one pedigree, since a kinship column covers just the nodes loaded
    // together; -1 asks for their whole recorded ancestry.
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
      // One column for a hen serves all the males, so the work grows with the number of hens and
      // not with the number of pairs.
      const std::vector<double> column = pedigree.KinshipColumn(hen);
      for (size_t m = 0; m < males.size(); ++m) {
        const int male = pedigree.NodeOf(males[m]);
        table.f[m][h] = male < 0 ? 0 : column[male];
      }
    }
  }
  // Each cell adds its share to both means: with two hens, cells of 0.25 and 0 give the male
  // 0.125. With either list empty the inner body does not run, so nothing is divided by zero and
  // the means stay 0.
  table.maleMean.assign(males.size(), 0);
  table.henMean.assign(hens.size(), 0);
  for (size_t m = 0; m < males.size(); ++m)
    for (size_t h = 0; h < hens.size(); ++h) {
      table.maleMean[m] += table.f[m][h] / hens.size();
      table.henMean[h] += table.f[m][h] / males.size();
    }
  return true;
}

namespace {

// A cost in whole units, compared first by F (in steps of 2^-40, finer than any table shows),
// then by the tie share: exact sums, so that equal plans are equal and the tie rule holds on
// any season.
struct PlanCost {
  int64_t f = 0, tie = 0;
  PlanCost operator+(const PlanCost& o) const { return {f + o.f, tie + o.tie}; }
  PlanCost operator-(const PlanCost& o) const { return {f - o.f, tie - o.tie}; }
  // The tie share counts just when F is equal to the step: {5, 900} is less than {6, 0}.
  bool operator<(const PlanCost& o) const { return f != o.f ? f < o.f : tie < o.tie; }
  bool operator==(const PlanCost&) const = default;
};

// An F of 0.25 becomes 2^38 steps. The largest cost used below is 2^41 steps, so an int64_t holds
// the total of a plan for fewer than 2^22 hens, about four million.
constexpr double kFSteps = 1099511627776.0;  // 2^40
// The edges a hen is let in at a time when the check finds some that would lower the cost.
constexpr size_t kEdgesARound = 16;

// The least-cost assignment of hens to males, each male taking at most its capacity: successive
// shortest paths (Dijkstra on reduced costs, with potentials) over the edges given, then every
// edge left out checked against the potentials and the ones that would lower the cost let in,
// until none would: the optimum over the whole table. Returns each hen's male.
template <typename CostOf>
class CapacitatedAssignment {
 public:
  // males_ reads the size of capacity before capacity_ moves it away; members are set in the order
  // of their declaration, so that order has to stay. The cost function is kept by reference and
  // must outlive the solver.
  CapacitatedAssignment(size_t hens, std::vector<int> capacity, const CostOf& cost)
      : hens_(hens),
        males_(capacity.size()),
        capacity_(std::move(capacity)),
        cost_(cost),
        edges_(hens) {}

  // The same pair may be allowed more than once; Solve drops the repeats before it runs.
  void Allow(size_t hen, size_t male) { edges_[hen].push_back({male, cost_(hen, male)}); }

  // Each round solves afresh over the edges held so far, then looks at the pairs left out. A round
  // that leads to another has added at least one new pair, so the rounds come to an end, at worst
  // with the whole table listed.
  std::vector<int> Solve() {
    for (;;) {
      for (auto& e : edges_) {
        std::sort(e.begin(), e.end(), [](const Edge& a, const Edge& b) { return a.male < b.male; });
        e.erase(std::unique(e.begin(), e.end(),
                            [](const Edge& a, const Edge& b) { return a.male == b.male; }),
                e.end());
      }
      Run();
      bool added = false;
      std::vector<char> listed(males_);
      for (size_t h = 0; h < hens_; ++h) {
        std::fill(listed.begin(), listed.end(), 0);
        for (const Edge& e : edges_[h]) listed[e.male] = 1;
        // The most lowering edges first, a few a round: most are not needed once they are in.
        std::vector<std::pair<PlanCost, size_t>> lowering;
        for (size_t m = 0; m < males_; ++m) {
          if (listed[m]) continue;
          // The reduced cost of a pair left out. Below zero, the pair costs less than the
          // potentials of its hen and male add up to, so it may make the plan cheaper: a cost of 3
          // with u = 5 and v = -1 gives -1.
          const PlanCost r = cost_(h, m) - u_[h] - v_[m];
          if (r < PlanCost{}) lowering.push_back({r, m});
        }
        const size_t take = std::min(lowering.size(), kEdgesARound);
        // Just the first take entries need to be in order; equal costs fall back on the earlier
        // male, the second part of the pair.
        std::partial_sort(lowering.begin(), lowering.begin() + static_cast<std::ptrdiff_t>(take),
                          lowering.end());
        for (size_t k = 0; k < take; ++k) {
          edges_[h].push_back({lowering[k].second, cost_(h, lowering[k].second)});
          added = true;
        }
      }
      if (!added) return male_;
    }
  }

 private:
  // Places the hens one at a time: it finds the cheapest path from the new hen to a male with
  // room, which may push hens already placed on to other males, then shifts the potentials and
  // moves the hens along the path. Potentials of zero are a valid start because no cost is
  // negative.
  void Run() {
    u_.assign(hens_, {});
    v_.assign(males_, {});
    male_.assign(hens_, -1);
    load_.assign(males_, 0);
    hensOf_.assign(males_, {});
    std::vector<PlanCost> dm(males_), dh(hens_);
    // These hold the number of the round in which a bird was settled or reached, so nothing has to
    // be cleared between hens. Rounds count from 1, which leaves 0 for a bird not met yet.
    std::vector<int> settledMale(males_, 0), reachedHen(hens_, 0), reachedMale(males_, 0);
    std::vector<long> pred(males_, -1);
    std::vector<size_t> touchedMales, treeHens;
    using Entry = std::pair<PlanCost, size_t>;
    // A priority_queue gives out its largest entry, so the order is turned round: the smallest
    // distance comes out first and, of equal ones, the earlier male.
    const auto later = [](const Entry& a, const Entry& b) {
      return b.first < a.first || (a.first == b.first && a.second > b.second);
    };
    int round = 0;
    for (size_t start = 0; start < hens_; ++start) {
      ++round;
      std::priority_queue<Entry, std::vector<Entry>, decltype(later)> heap(later);
      touchedMales.clear();
      treeHens.clear();
      // Takes hen h into the search tree at distance at and offers her males a way through her.
      // The d of a male is at plus the reduced cost of the edge, cost - u - v, which must not be
      // negative, or a male could be settled before his shortest distance is known.
      const auto reachFrom = [&](size_t h, const PlanCost& at) {
        reachedHen[h] = round;
        dh[h] = at;
        treeHens.push_back(h);
        const PlanCost from = at - u_[h];
        for (const Edge& e : edges_[h]) {
          const size_t m = e.male;
          if (settledMale[m] == round) continue;
          const PlanCost d = from + e.cost - v_[m];
          if (reachedMale[m] != round || d < dm[m]) {
            if (reachedMale[m] != round) touchedMales.push_back(m);
            reachedMale[m] = round;
            dm[m] = d;
            pred[m] = static_cast<long>(h);
            // A shorter distance goes in as a second entry; the older one stays in the heap and is
            // passed over when it comes out, because dm is then less than its d.
            heap.push({d, m});
          }
        }
      };
      reachFrom(start, {});
      long end = -1;
      PlanCost delta;
      while (!heap.empty()) {
        const auto [d, m] = heap.top();
        heap.pop();
        if (settledMale[m] == round || dm[m] < d) continue;
        settledMale[m] = round;
        // Males come out nearest first, so the first one with room ends the shortest path and the
        // search can stop.
        if (load_[m] < capacity_[m]) {
          end = static_cast<long>(m);
          delta = d;
          break;
        }
        // A full male can take a hen if one of his own leaves. The edge between him and a hen he
        // holds has a reduced cost of 0, so his hens enter the tree at his own distance.
        for (size_t h : hensOf_[m])
          if (reachedHen[h] != round) reachFrom(h, d);
      }
      if (end < 0) continue;  // no male within the edges given: the check lets more in
      // Keeps the reduced costs from going negative and the edges in use at 0. With delta 5, a
      // full male settled at 2 has v lowered by 3 and his hens, reached at 2, have u raised by 3,
      // so u + v of those pairs does not change; the new hen, at 0, has u raised by 5.
      for (size_t m : touchedMales)
        if (settledMale[m] == round && dm[m] < delta) v_[m] = v_[m] - (delta - dm[m]);
      for (size_t h : treeHens)
        if (dh[h] < delta) u_[h] = u_[h] + (delta - dh[h]);
      // The path back: each hen on it moves to the male that reached it.
      for (size_t m = static_cast<size_t>(end);;) {
        const size_t h = static_cast<size_t>(pred[m]);
        // Say new hen 2 reached male 0, who is full, and his hen 0 reached male 1, who has room:
        // hen 0 goes to male 1, then hen 2 takes her place with male 0. The walk ends at the new
        // hen, the one hen in the tree without a male.
        const int old = male_[h];
        male_[h] = static_cast<int>(m);
        hensOf_[m].push_back(h);
        ++load_[m];
        if (old < 0) break;
        auto& list = hensOf_[static_cast<size_t>(old)];
        list.erase(std::find(list.begin(), list.end(), h));
        // This male gains the hen that reached him in the next turn of the loop, so his load ends
        // as it was; just the male at the end of the path has one hen more.
        --load_[static_cast<size_t>(old)];
        m = static_cast<size_t>(old);
      }
    }
  }

  size_t hens_, males_;
  std::vector<int> capacity_;
  const CostOf& cost_;
  struct Edge {
    size_t male;
    PlanCost cost;
  };
  // For each hen, the males she may take. These lists grow from round to round, while the members
  // below are made anew by Run.
  std::vector<std::vector<Edge>> edges_;
  // The potentials of hens and males as the last Run left them, which Solve's check relies on.
  // From 0, u can just rise and v can just fall.
  std::vector<PlanCost> u_, v_;
  // The male of each hen, -1 while she has none, and the number of hens of each male, which must
  // match the length of his list in hensOf_.
  std::vector<int> male_, load_;
  std::vector<std::vector<size_t>> hensOf_;
};

}  // namespace

// The rows of f are males and must be of equal length, as the first one gives the number of hens.
// With no males, no hens or a perMale below 1, the plan comes back with each hen at -1.
MatingPlan PlanMatings(const std::vector<std::vector<double>>& f, int perMale) {
  MatingPlan plan;
  const size_t males = f.size(), hens = males ? f[0].size() : 0;
  plan.maleOfHen.assign(hens, -1);
  if (males == 0 || hens == 0 || perMale < 1) return plan;
  const size_t copies = males * static_cast<size_t>(perMale);
  // Of plans of the same F, the one with the earlier males, and of those the one that gives the
  // earlier males to the earlier hens: a male's place weighs more on an earlier hen. When there
  // are more hens than places, the ones left over go to a male that is none, after every male and
  // at a cost above any F (how many go there is fixed): the latest hens of equal F are left.
  std::vector<int> capacity(males, perMale);
  const bool over = hens > copies;
  // With 2 males, 3 hens each and 8 hens in all, there are 6 places, and the male that is none, at
  // index 2, takes the other 2 hens.
  if (over) capacity.push_back(static_cast<int>(hens - copies));
  std::vector<int64_t> steps(males * hens);
  for (size_t m = 0; m < males; ++m)
    for (size_t h = 0; h < hens; ++h)
      steps[h * males + m] = static_cast<int64_t>(std::llround(f[m][h] * kFSteps));
  const auto cost = [&, hens](size_t h, size_t m) -> PlanCost {
    // With two hens and equal F, hen 0 to male 0 and hen 1 to male 1 cost 0 + 1 = 1, while the
    // other way round costs 2 + 0 = 2, so the first plan wins.
    const int64_t tie = static_cast<int64_t>(m) * static_cast<int64_t>(hens - h);
    if (m == males) return {static_cast<int64_t>(2 * kFSteps), tie};
    return {steps[h * males + m], tie};
  };
  CapacitatedAssignment solver(hens, capacity, cost);
  // Each hen starts from her least related males, a place that makes some plan possible, and
  // the male that is none when there is one.
  // Each hen starts from her least related males (the earliest of equal F first), from the
  // least related near her place in the list (where the earliest males given to the earliest
  // hens put her when many are alike), from her place, and from the male that is none when there
  // is one.
  constexpr size_t kFirstEdges = 16;
  std::vector<size_t> order(males);
  const size_t take = std::min(kFirstEdges, males);
  // Puts the take best males in front under the order given. The list is filled again each time
  // because the last sort left it shuffled.
  const auto first = [&](auto&& before) {
    std::iota(order.begin(), order.end(), size_t{0});
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(take), order.end(),
                      before);
  };
  for (size_t h = 0; h < hens; ++h) {
    // With 2 hens a male, hens 0 and 1 have place 0 and hens 2 and 3 place 1. The limit holds the
    // place on the last male when there are more hens than places.
    const size_t place = std::min(males - 1, h / static_cast<size_t>(perMale));
    first([&](size_t a, size_t b) { return cost(h, a) < cost(h, b); });
    for (size_t k = 0; k < take; ++k) solver.Allow(h, order[k]);
    const auto distance = [&](size_t m) { return m > place ? m - place : place - m; };
    // Distance from the hen's place matters just between males of equal F. Without it, hens that
    // are alike would all start from the same few earliest males and need more rounds to spread
    // out.
    first([&](size_t a, size_t b) {
      const int64_t fa = steps[h * males + a], fb = steps[h * males + b];
      return fa != fb ? fa < fb : distance(a) != distance(b) ? distance(a) < distance(b) : a < b;
    });
    for (size_t k = 0; k < take; ++k) solver.Allow(h, order[k]);
    solver.Allow(h, over ? males : place);
  }
  const std::vector<int> maleOf = solver.Solve();
  size_t placed = 0;
  for (size_t hen = 0; hen < hens; ++hen) {
    const int m = maleOf[hen];
    // A hen given to the male that is none keeps her -1 and does not enter the mean, which is
    // taken over the placed hens and from the F of the table, not from the rounded steps.
    if (m < 0 || static_cast<size_t>(m) >= males) continue;
    plan.maleOfHen[hen] = m;
    plan.meanF += f[static_cast<size_t>(m)][hen];
    ++placed;
  }
  if (placed) plan.meanF /= static_cast<double>(placed);
  return plan;
}

// Takes a single digit once the blanks around it are gone, so 0 and 12 are both refused. On false
// perMale keeps its value.
bool ParsePerMale(std::string_view text, int& perMale, std::string& problem) {
  const std::string v = TrimBoth(text);
  if (v.size() == 1 && v[0] >= '1' && v[0] <= '9') {
    perMale = v[0] - '0';
    return true;
  }
  problem = Tx("va de 1 a 9, no ") + v;
  return false;
}

// Reads a percentage and gives a fraction: "6,25" becomes 0.0625. On false threshold keeps its
// value.
bool ParseThreshold(std::string_view text, double& threshold, std::string& problem) {
  std::string v = TrimBoth(text);
  std::replace(v.begin(), v.end(), ',', '.');
  // Digits with one point at most: what the field and the option take, in no locale's way.
  const bool number = !v.empty() && v.size() <= 12 &&
                      v.find_first_not_of("0123456789.") == std::string::npos &&
                      std::count(v.begin(), v.end(), '.') <= 1 && v != ".";
  // Text that is no number becomes 0, which the range test refuses too, so one message serves both
  // cases.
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

// The flags in outside follow the males and then the hens, one for each key, and are filled even
// when the line comes back empty. A key listed twice counts twice.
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
  // Uses the same test as the asterisk in PlanLine, so the count agrees with the lines marked.
  for (size_t h = 0; h < t.hens.size(); ++h) marked += PlanLineMarked(t, plan, h, parameters);
  return Tx("* = F de las crías desde el umbral (") + PercentText(parameters.threshold) +
         "): " + std::to_string(marked) + (marked == 1 ? Tx(" pareja") : Tx(" parejas"));
}

bool PlanLineMarked(const MatingTable& t, const MatingPlan& plan, size_t h,
                    const MatingParameters& parameters) {
  const int m = plan.maleOfHen[h];
  // The test of m must come first, as a hen without a male has no row in the table. An F equal to
  // the threshold is marked.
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
  // Pads on the left to align on the right; text longer than the width is kept whole and pushes
  // the row out.
  const auto cell = [](std::string text, size_t width) {
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
  };
  lines.push_back("Machos (M) y hembras (H), con su parentesco medio con los del otro sexo:");
  // The numbers count from 1 and are the places in the lists, so M1 and H1 here are the same birds
  // as in the headings of the grid below.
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
  // A row takes 6 characters for the male and 7 for each hen, so 10 hens make 76 and fit a screen
  // of 80 columns. With 23 hens the blocks hold 10, 10 and 3.
  constexpr size_t kBlock = 10;
  for (size_t first = 0; first < t.hens.size(); first += kBlock) {
    const size_t last = std::min(first + kBlock, t.hens.size());
    std::string heading = "      ";
    for (size_t h = first; h < last; ++h) heading += cell("H" + std::to_string(h + 1), 7);
    lines.push_back(heading);
    for (size_t m = 0; m < t.males.size(); ++m) {
      std::string row = cell("M" + std::to_string(m + 1), 4) + "  ";
      // A figure below the threshold gets a blank in place of the asterisk, so that the digits
      // line up.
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

// Adds to the lists as they come, in the order of the cards: a bird on several cards goes in once,
// and a side with a blank key is left out.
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
  // Drops a repeated key just where its records stand next to each other in the base; take in
  // CandidatesForSeason passes over other repeats.
  young.erase(std::unique(young.begin(), young.end()), young.end());
  return young;
}

// The cards of the season itself settle the candidates and their sexes when there are some.
// Otherwise the adults of up to two earlier seasons and the young of the latest of them are sorted
// by sex. When a season cannot be read it returns at once, with the reason in error.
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
  // Seasons without cards do not count towards the two, and the search goes back 100 years at
  // most. With cards in 2025 and 2023 but none in 2024, a plan for 2026 takes 2025 and 2023.
  for (long y = year - 1; y >= std::max(0L, year - 100) && before.size() < 2; --y) {
    const auto path = listing.Find(PairFileName(breederNumber, y));
    if (!path) continue;
    if (!ReadSeasonPairs(*path, season, out.error)) return out;
    if (!season.empty()) before.push_back({y, season});
  }
  std::vector<std::string> seen;
  // Puts a bird in one list, the first time its key comes up, whether as an adult or as young. One
  // whose sources contradict each other is noted and still goes in the list of the sex that
  // SexOfBird returned.
  const auto take = [&](const std::string& key) {
    if (key.empty() || std::find(seen.begin(), seen.end(), key) != seen.end()) return;
    seen.push_back(key);
    bool contradiction = false;
    const Sex sex = SexOfBird(key, cards, remembered, &contradiction);
    if (contradiction) out.contradictions.push_back(key);
    (sex == Sex::Male ? out.males : sex == Sex::Hen ? out.hens : out.unsexed).push_back(key);
  };
  // The seasons were found latest first; going backwards lists them oldest first, which
  // CandidateLines needs, as it takes the last one for the year of the young.
  for (auto it = before.rbegin(); it != before.rend(); ++it) {
    out.seasons.push_back(it->first);
    for (const PairRecord& card : it->second) {
      take(AdultBirdKey(card.male.ring, card.male.year));
      take(AdultBirdKey(card.female.ring, card.female.year));
    }
  }
  if (!before.empty()) {
    const BirdNames names = BirdNames::OfDataDirectory(dir);
    // The front of before is the latest season with cards, so just that year's young are added.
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
  // This test comes first because a plan from cards also has a season in the list, its own; front
  // and back are read in the branches where the list is not empty.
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
    // A bird outside the base is named with an empty variety, so it still gets its line.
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
