#include "breeding/kinship.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <functional>
#include <queue>
#include <unordered_map>

#include "data/cores.h"
#include "data/text_field.h"
#include "text/cp437.h"

std::string LoopText(const std::string& bird) {
  return Tx("El pedigrí tiene un bucle: el pájaro ") + bird +
         Tx(" figura como antepasado de sí mismo.");
}

bool Pedigree::Load(const BirdBaseReader& base, const std::vector<std::string>& keys, int maxDepth,
                    std::string& error, unsigned threads, InbreedingMethod method,
                    const BasePedigree* kept) {
  nodes_.clear();
  keys_.clear();
  varieties_.clear();
  index_.clear();
  // Breadth first from the birds asked for, so that each bird gets its fewest generations.
  // The parents' keys wait beside the queue, so that each bird is looked up once.
  std::queue<std::pair<int, std::pair<std::string, std::string>>> pending;
  if (maxDepth >= 0 || (kept && kept->nodeOfRecord.size() != base.Count())) kept = nullptr;
  std::vector<size_t> records;  // each node's record, when its F is kept
  const auto add = [&](const std::string& key, int depth) -> int {
    const std::string k = TrimRight(key);
    if (k.empty()) return -1;
    auto it = index_.find(k);
    if (it != index_.end()) return it->second;
    const long place = base.IndexOf(k);
    if (place < 0) return -1;
    const BirdRecord* record = &base.At(static_cast<size_t>(place));
    if (kept) records.push_back(static_cast<size_t>(place));
    const int id = static_cast<int>(nodes_.size());
    nodes_.push_back({-1, -1, 0, depth});
    keys_.push_back(k);
    varieties_.push_back(Trimmed(record->variety));
    index_.emplace(k, id);
    pending.push({id, {Trimmed(record->fatherKey), Trimmed(record->motherKey)}});
    return id;
  };
  for (const std::string& key : keys) add(key, 0);
  while (!pending.empty()) {
    const auto [id, parents] = pending.front();
    pending.pop();
    if (maxDepth >= 0 && nodes_[id].depth >= maxDepth) continue;  // its parents count unknown
    const int depth = nodes_[id].depth + 1;
    const int sire = add(parents.first, depth);
    const int dam = add(parents.second, depth);
    nodes_[id].sire = sire;
    nodes_[id].dam = dam;
  }
  if (!WorkOutGenerations(error)) return false;
  if (kept) {
    TakeKeptInbreeding(*kept, records);
  } else {
    WorkOutInbreeding(threads, method);
  }
  return true;
}

bool Pedigree::WorkOutGenerations(std::string& error) {
  // Generations by a depth-first walk that also finds a bird recorded as its own ancestor.
  std::vector<int> state(nodes_.size(), 0);  // 0 new, 1 on the path, 2 done
  std::vector<std::pair<int, int>> stack;    // node, parents visited
  for (int start = 0; start < static_cast<int>(nodes_.size()); ++start) {
    if (state[start]) continue;
    stack.push_back({start, 0});
    state[start] = 1;
    while (!stack.empty()) {
      auto& [node, step] = stack.back();
      if (step < 2) {
        const int parent = step++ == 0 ? nodes_[node].sire : nodes_[node].dam;
        if (parent < 0) continue;
        if (state[parent] == 1) {
          loopKey_ = keys_[parent];
          error = LoopText(loopKey_);
          return false;
        }
        if (state[parent] == 0) {
          state[parent] = 1;
          stack.push_back({parent, 0});
        }
        continue;
      }
      const Node& n = nodes_[node];
      int g = 0;
      if (n.sire >= 0) g = std::max(g, nodes_[n.sire].generation + 1);
      if (n.dam >= 0) g = std::max(g, nodes_[n.dam].generation + 1);
      nodes_[node].generation = g;
      state[node] = 2;
      stack.pop_back();
    }
  }
  return true;
}

double Pedigree::Scratch::Of(int node) const {
  if (slots_.empty()) return 0;
  for (size_t h = Hash(node); slots_[h] != 0; h = (h + 1) & mask_)
    if (touched[slots_[h] - 1] == node) return value[slots_[h] - 1];
  return 0;
}

void Pedigree::Scratch::Clear() {
  // Every bird in the table is in touched: a few are found again, the last placed first (what
  // lies on its way was placed before it), and many are wiped at once.
  if (touched.size() * 16 < slots_.size()) {
    for (size_t k = touched.size(); k-- > 0;) {
      size_t h = Hash(touched[k]);
      while (slots_[h] != k + 1) h = (h + 1) & mask_;
      slots_[h] = 0;
    }
  } else {
    std::fill(slots_.begin(), slots_.end(), 0);
  }
  touched.clear();
  value.clear();
}

void Pedigree::Scratch::Grow() {
  slots_.assign(std::max<size_t>(1024, 2 * slots_.size()), 0);
  mask_ = slots_.size() - 1;
  shift_ = 32 - std::countr_zero(slots_.size());
  for (size_t k = 0; k < touched.size(); ++k) {
    size_t h = Hash(touched[k]);
    while (slots_[h] != 0) h = (h + 1) & mask_;
    slots_[h] = static_cast<uint32_t>(k + 1);
  }
}

void Pedigree::GeneContributions(int node, const std::vector<Links>& links, Scratch& s) {
  // From the node up, a generation at a time: each bird hands half its value to each parent,
  // and every bird is done before any of its parents, which are of an earlier generation.
  const int top = links[node].generation;
  if (s.byGeneration.size() < static_cast<size_t>(top) + 1) s.byGeneration.resize(top + 1);
  bool added = false;
  const size_t first = s.Place(node, added);
  s.value[first] = 1;
  s.byGeneration[top].push_back({node, static_cast<uint32_t>(first)});
  for (int g = top; g >= 0; --g) {
    std::vector<Scratch::Reached>& reached = s.byGeneration[g];
    for (size_t k = 0; k < reached.size(); ++k) {
      const Links& j = links[reached[k].node];
      const double half = s.value[reached[k].place] / 2;
      for (int parent : {j.sire, j.dam}) {
        if (parent < 0) continue;
        const size_t at = s.Place(parent, added);
        if (added)
          s.byGeneration[links[parent].generation].push_back({parent, static_cast<uint32_t>(at)});
        s.value[at] += half;
      }
    }
    reached.clear();
  }
}

namespace {

// The window's two triangles of kinships may take up to 1 GiB, and no more than an eighth of the
// machine's memory: beyond that it gives way to the ancestor lists.
size_t WindowBytes() {
  const long pages = ::sysconf(_SC_PHYS_PAGES), size = ::sysconf(_SC_PAGESIZE);
  const size_t most = size_t{1} << 30;
  if (pages <= 0 || size <= 0) return most / 4;
  return std::min(most, static_cast<size_t>(pages) * static_cast<size_t>(size) / 8);
}
// Families whose ancestors are counted to tell what the ancestor lists would cost.
constexpr size_t kSampledFamilies = 128;
// What the ancestor lists' threads may hold in scratch together, and what a bird reached takes
// in a scratch (its place, value, table slots and list to hand on).
constexpr size_t kScratchBytes = size_t{256} << 20;
constexpr size_t kScratchBytesPerBird = 28;

}  // namespace

// The tabular method over a window, a generation at a time. The window holds the birds that
// still have young to come, in entries of birds that stand alike to every other bird: the young of
// one pair that breed (full siblings), or a bird that stands alone because it is a parent now
// while siblings of its own go on breeding. The kinships among the entries are a triangle (the
// kinship of a and b is that of b and a), its diagonal the kinship of two different birds of the
// entry; each generation's triangle is made from the last one's: an entry of young has half its
// sire's and half its dam's kinships. F of a bird is the kinship of its parents, both in the
// window while it is made.
class Pedigree::Window {
 public:
  Window(const std::vector<Links>& links, unsigned cores) : links_(links), cores_(cores) {
    const size_t n = links.size();
    lastGen_.assign(n, -1);
    int top = -1;
    for (const Links& b : links) {
      top = std::max(top, b.generation);
      for (int parent : {b.sire, b.dam})
        if (parent >= 0) lastGen_[parent] = std::max(lastGen_[parent], b.generation);
    }
    start_.assign(static_cast<size_t>(top) + 2, 0);
    for (const Links& b : links) ++start_[static_cast<size_t>(b.generation) + 1];
    for (size_t g = 1; g < start_.size(); ++g) start_[g] += start_[g - 1];
    byGen_.resize(n);
    std::vector<int> fill(start_.begin(), start_.end() - 1);
    for (size_t i = 0; i < n; ++i)
      byGen_[static_cast<size_t>(fill[static_cast<size_t>(links[i].generation)]++)] =
          static_cast<int>(i);
  }

  struct Measure {
    size_t peakBytes = 0;
    double cost = 0;  // kinships worked out, in all
  };
  // Goes through every generation's entries without the kinships; stops once past most bytes.
  Measure Measured(size_t most) {
    Reset();
    Measure m;
    for (int g = 0; g < Generations(); ++g) {
      const size_t old = entries_.size();
      Next(g);
      const size_t now = next_.size();
      Commit();
      m.peakBytes = std::max(m.peakBytes, Bytes(old, now));
      m.cost += static_cast<double>(now) * static_cast<double>(old + now);
      if (m.peakBytes > most) break;
    }
    return m;
  }

  // F and D of every bird; false when progress asked to stop.
  bool Run(std::vector<double>& f, std::vector<double>& d, Progress* progress) {
    Reset();
    const size_t n = links_.size();
    size_t told = 0;
    for (int g = 0; g < Generations(); ++g) {
      const size_t done = static_cast<size_t>(start_[static_cast<size_t>(g)]);
      if (progress && (g == 0 || done - told >= kAskEvery)) {
        told = done;
        progress->Step(done, n);
        if (progress->Stopped()) return false;
      }
      for (int k = start_[static_cast<size_t>(g)]; k < start_[static_cast<size_t>(g) + 1]; ++k) {
        const int i = byGen_[static_cast<size_t>(k)];
        const int s = links_[i].sire, dm = links_[i].dam;
        // Its parents' kinship: both in the window, as birds of an earlier generation with young.
        f[i] = s < 0 || dm < 0 ? 0
               : s == dm
                   ? (1 + f[s]) / 2
                   : Kinship(static_cast<size_t>(entryOf_[s]), static_cast<size_t>(entryOf_[dm]));
        d[i] = MendelianVariance(s < 0 ? -1 : f[s], dm < 0 ? -1 : f[dm]);
      }
      Next(g);
      Square(f);
      Commit();
    }
    return true;
  }

 private:
  static constexpr size_t kAskEvery = 4096;
  struct Entry {
    int from;       // the entry of the window before that it comes from; -1 for young
    int sire, dam;  // of young
  };

  int Generations() const { return static_cast<int>(start_.size()) - 1; }
  static size_t Cells(size_t entries) { return entries * (entries + 1) / 2; }
  size_t Bytes(size_t old, size_t now) const {
    return sizeof(double) * (Cells(old) + Cells(now) + cores_ * (old + 1));
  }
  // The kinship of entries a and b of the window, from its triangle.
  double Kinship(size_t a, size_t b) const { return a >= b ? k_[Cells(a) + b] : k_[Cells(b) + a]; }
  // Half the sum of the kinships of entries s and d (c for an unknown parent) with every entry
  // of the window, into half: their rows of the triangle, then their columns below, read
  // side by side a few rows ahead.
  void HalfOf(size_t s, size_t d, double* half) const {
    const size_t c = entries_.size();
    if (s > d) std::swap(s, d);
    if (s == c) {
      std::fill(half, half + c, 0.0);
      return;
    }
    constexpr size_t kAhead = 16;
    const double* rs = &k_[Cells(s)];
    if (d == c) {
      for (size_t j = 0; j <= s; ++j) half[j] = 0.5 * rs[j];
      for (size_t j = s + 1; j < c; ++j) {
        if (j + kAhead < c) __builtin_prefetch(&k_[Cells(j + kAhead) + s]);
        half[j] = 0.5 * k_[Cells(j) + s];
      }
      return;
    }
    const double* rd = &k_[Cells(d)];
    for (size_t j = 0; j <= s; ++j) half[j] = 0.5 * (rs[j] + rd[j]);
    for (size_t j = s + 1; j <= d; ++j) {
      if (j + kAhead <= d) __builtin_prefetch(&k_[Cells(j + kAhead) + s]);
      half[j] = 0.5 * (k_[Cells(j) + s] + rd[j]);
    }
    for (size_t j = d + 1; j < c; ++j) {
      if (j + kAhead < c) {
        __builtin_prefetch(&k_[Cells(j + kAhead) + s]);
        __builtin_prefetch(&k_[Cells(j + kAhead) + d]);
      }
      const double* row = &k_[Cells(j)];
      half[j] = 0.5 * (row[s] + row[d]);
    }
  }

  void Reset() {
    entries_.clear();
    open_.clear();
    entryOf_.assign(links_.size(), -1);
    nextOf_.assign(links_.size(), -1);
    parentNow_.assign(links_.size(), 0);
    k_.clear();
    spare_.clear();
  }

  // The window after generation g (next_, nextOf_, nextOpen_): the birds that still have young
  // to come, in entries.
  void Next(int g) {
    const int first = start_[static_cast<size_t>(g)], last = start_[static_cast<size_t>(g) + 1];
    // A parent of this generation stands alone when siblings of its entry go on breeding too.
    for (int k = first; k < last; ++k)
      for (int parent : {links_[byGen_[k]].sire, links_[byGen_[k]].dam})
        if (parent >= 0) parentNow_[parent] = 1;
    nextOpen_.clear();
    for (int b : open_)
      if (lastGen_[b] > g) nextOpen_.push_back(b);
    std::sort(nextOpen_.begin(), nextOpen_.end(), [&](int a, int b) {
      return entryOf_[a] != entryOf_[b] ? entryOf_[a] < entryOf_[b] : a < b;
    });
    next_.clear();
    for (size_t s = 0; s < nextOpen_.size();) {
      size_t e = s;
      const int from = entryOf_[nextOpen_[s]];
      while (e < nextOpen_.size() && entryOf_[nextOpen_[e]] == from) ++e;
      int rest = -1;
      for (size_t m = s; m < e; ++m) {
        const int b = nextOpen_[m];
        if (e - s > 1 && parentNow_[b]) {
          nextOf_[b] = static_cast<int>(next_.size());
          next_.push_back({from, -1, -1});
          continue;
        }
        if (rest < 0) {
          rest = static_cast<int>(next_.size());
          next_.push_back({from, -1, -1});
        }
        nextOf_[b] = rest;
      }
      s = e;
    }
    for (int k = first; k < last; ++k)
      for (int parent : {links_[byGen_[k]].sire, links_[byGen_[k]].dam})
        if (parent >= 0) parentNow_[parent] = 0;
    // The young that will breed: an entry for each pair.
    const size_t kept = nextOpen_.size();
    for (int k = first; k < last; ++k)
      if (lastGen_[byGen_[k]] > g) nextOpen_.push_back(byGen_[k]);
    std::sort(nextOpen_.begin() + static_cast<long>(kept), nextOpen_.end(), [&](int a, int b) {
      const Links &x = links_[a], &y = links_[b];
      return x.sire != y.sire ? x.sire < y.sire : x.dam != y.dam ? x.dam < y.dam : a < b;
    });
    for (size_t y = kept; y < nextOpen_.size(); ++y) {
      const Links& b = links_[nextOpen_[y]];
      const Links* before = y > kept ? &links_[nextOpen_[y - 1]] : nullptr;
      if (!before || before->sire != b.sire || before->dam != b.dam)
        next_.push_back({-1, b.sire, b.dam});
      nextOf_[nextOpen_[y]] = static_cast<int>(next_.size()) - 1;
    }
  }

  // The window after the generation takes over.
  void Commit() {
    for (int b : open_) entryOf_[b] = -1;
    for (int b : nextOpen_) {
      entryOf_[b] = nextOf_[b];
      nextOf_[b] = -1;
    }
    open_.swap(nextOpen_);
    entries_.swap(next_);
  }

  // The kinships of the window being made (next_), from the window's (k_, entryOf_). Both are
  // triangles: a row for each entry, its kinships with itself and the entries before it.
  void Square(const std::vector<double>& f) {
    const size_t c = entries_.size(), now = next_.size();
    // The two triangles take turns: a triangle's pages are reached once, not once a generation.
    if (spare_.size() < Cells(now)) {
      std::vector<double>().swap(spare_);
      spare_.resize(Cells(now));
    }
    double* const out = spare_.data();
    const auto self = [&](int p) { return (1 + f[p]) / 2; };
    const unsigned parts = now >= 64 ? cores_ : 1;
    // The old entries come first, in the order of the entries they come from, then the young;
    // for each young entry, its parents and their entries before (c for an unknown parent,
    // where a row's half holds a zero).
    size_t firstYoung = 0;
    while (firstYoung < now && next_[firstYoung].from >= 0) ++firstYoung;
    const size_t young = now - firstYoung;
    std::vector<int> sireOf(young), damOf(young);
    std::vector<uint32_t> sireAt(young), damAt(young);
    for (size_t y = 0; y < young; ++y) {
      const Entry& o = next_[firstYoung + y];
      sireOf[y] = o.sire;
      damOf[y] = o.dam;
      sireAt[y] = o.sire < 0 ? static_cast<uint32_t>(c) : static_cast<uint32_t>(entryOf_[o.sire]);
      damAt[y] = o.dam < 0 ? static_cast<uint32_t>(c) : static_cast<uint32_t>(entryOf_[o.dam]);
    }
    OnCores(parts, [&](unsigned t) {
      std::vector<double> half(c + 1, 0.0);  // an unknown parent's place, c, stays 0
      for (size_t i = t; i < now; i += parts) {
        double* to = &out[Cells(i)];
        const Entry& e = next_[i];
        if (e.from >= 0) {
          // An old entry with the old ones before it: what their entries had.
          const size_t from = static_cast<size_t>(e.from);
          for (size_t j = 0; j <= i; ++j) to[j] = Kinship(from, static_cast<size_t>(next_[j].from));
          continue;
        }
        // A young of sire s and dam d has half the kinship of each with every old bird, which
        // for a bird of a parent's own entry is the diagonal (a sibling's) but for the parent
        // itself its own: the difference, cs and cd, is added where the parent stands.
        const size_t sireEntry = e.sire < 0 ? c : static_cast<size_t>(entryOf_[e.sire]);
        const size_t damEntry = e.dam < 0 ? c : static_cast<size_t>(entryOf_[e.dam]);
        HalfOf(sireEntry, damEntry, half.data());
        const double cs = sireEntry < c ? 0.5 * (self(e.sire) - Kinship(sireEntry, sireEntry)) : 0;
        const double cd = damEntry < c ? 0.5 * (self(e.dam) - Kinship(damEntry, damEntry)) : 0;
        const int sireHere = e.sire < 0 ? -1 : nextOf_[e.sire];
        const int damHere = e.dam < 0 ? -1 : nextOf_[e.dam];
        for (size_t j = 0; j < firstYoung; ++j) {
          const int at = static_cast<int>(j);
          to[j] = half[static_cast<size_t>(next_[j].from)] + (sireHere == at ? cs : 0) +
                  (damHere == at ? cd : 0);
        }
        // With a young of another entry (or of its own, the diagonal): half its sire's and half
        // its dam's kinship with this young, each corrected where it is this young's own parent.
        double* toYoung = to + firstYoung;
        for (size_t y = 0; y <= i - firstYoung; ++y) {
          const int s2 = sireOf[y], d2 = damOf[y];
          const double withSire =
              half[sireAt[y]] + (s2 == e.sire ? cs : 0) + (s2 == e.dam ? cd : 0);
          const double withDam = half[damAt[y]] + (d2 == e.sire ? cs : 0) + (d2 == e.dam ? cd : 0);
          toYoung[y] = 0.5 * (withSire + withDam);
        }
      }
    });
    k_.swap(spare_);
  }

  const std::vector<Links>& links_;
  const unsigned cores_;
  std::vector<int> lastGen_;        // the generation of each bird's last young; -1 none
  std::vector<int> start_, byGen_;  // the birds by generation
  std::vector<Entry> entries_, next_;
  std::vector<int> open_, nextOpen_;   // the window's birds, now and after the generation
  std::vector<int> entryOf_, nextOf_;  // each one's entry, now and after (-1 elsewhere)
  std::vector<char> parentNow_;
  std::vector<double> k_;      // the entries' kinships, a triangle (Kinship)
  std::vector<double> spare_;  // the triangle being made
};

bool Pedigree::WorkOutInbreeding(unsigned threads, InbreedingMethod method, Progress* progress) {
  const size_t n = nodes_.size();
  links_.resize(n);
  for (size_t i = 0; i < n; ++i) links_[i] = {nodes_[i].sire, nodes_[i].dam, nodes_[i].generation};
  order_.resize(n);
  for (size_t i = 0; i < n; ++i) order_[i] = static_cast<int>(i);
  std::sort(order_.begin(), order_.end(), [&](int a, int b) {
    const Node &x = nodes_[a], &y = nodes_[b];
    if (x.generation != y.generation) return x.generation < y.generation;
    if (x.sire != y.sire) return x.sire < y.sire;
    if (x.dam != y.dam) return x.dam < y.dam;
    return a < b;
  });
  const unsigned cores = threads ? threads : Cores(16);
  auto window = std::make_unique<Window>(links_, cores);
  // The window's size and work, counted exactly by going through its generations without the
  // kinships; given up as soon as it would not fit.
  // What comes before either method is told as its start, and may be stopped between its steps.
  const auto stopped = [&] {
    if (!progress) return false;
    progress->Step(0, n);
    return progress->Stopped();
  };
  if (stopped()) return false;
  const Window::Measure measure = window->Measured(WindowBytes());
  if (stopped()) return false;
  const bool fits = measure.peakBytes <= WindowBytes();
  if (method == InbreedingMethod::Cheaper) {
    method = InbreedingMethod::AncestorLists;
    if (fits && measure.cost < 1e6) {
      method = InbreedingMethod::Window;
    } else if (fits) {
      // The ancestor lists cost each family's ancestors: counted on a sample of families.
      std::vector<int> families;
      for (size_t p = 0; p < n; ++p) {
        const Links& bird = links_[order_[p]];
        const bool sibling = p > 0 && links_[order_[p - 1]].sire == bird.sire &&
                             links_[order_[p - 1]].dam == bird.dam;
        if (bird.sire >= 0 && bird.dam >= 0 && !sibling) families.push_back(order_[p]);
      }
      const size_t step = std::max<size_t>(1, families.size() / kSampledFamilies);
      Scratch sc;
      const double samples = static_cast<double>((families.size() + step - 1) / step);
      const double perSample = static_cast<double>(families.size()) / std::max(1.0, samples);
      double counted = 0;
      // Given up once the families counted already cost the lists more than twice the window:
      // the rest of the sample can only add to it.
      for (size_t f = 0; f < families.size() && 2 * measure.cost >= counted * perSample;
           f += step) {
        GeneContributions(families[f], links_, sc);
        counted += static_cast<double>(sc.touched.size());
        sc.Clear();
      }
      if (2 * measure.cost < counted * perSample) method = InbreedingMethod::Window;
    }
  }
  if (stopped()) return false;
  used_ = method == InbreedingMethod::Window ? InbreedingMethod::Window
                                             : InbreedingMethod::AncestorLists;
  if (used_ == InbreedingMethod::Window) {
    inbreeding_.assign(n, 0);
    mendelian_.assign(n, 1);
    return window->Run(inbreeding_, mendelian_, progress);
  }
  window.reset();  // what the lists hold besides stays small
  return InbreedingByAncestorLists(threads, progress);
}

void Pedigree::TakeKeptInbreeding(const BasePedigree& kept, const std::vector<size_t>& records) {
  const size_t n = nodes_.size();
  links_.resize(n);
  order_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    links_[i] = {nodes_[i].sire, nodes_[i].dam, nodes_[i].generation};
    order_[i] = static_cast<int>(i);
  }
  std::sort(order_.begin(), order_.end(), [&](int a, int b) {
    return nodes_[a].generation != nodes_[b].generation
               ? nodes_[a].generation < nodes_[b].generation
               : a < b;
  });
  inbreeding_.resize(n);
  mendelian_.resize(n);
  for (size_t i = 0; i < n; ++i)
    inbreeding_[i] = kept.f[static_cast<size_t>(kept.nodeOfRecord[records[i]])];
  for (size_t i = 0; i < n; ++i) {
    const double fs = links_[i].sire < 0 ? -1 : inbreeding_[links_[i].sire];
    const double fd = links_[i].dam < 0 ? -1 : inbreeding_[links_[i].dam];
    mendelian_[i] = MendelianVariance(fs, fd);
  }
}

bool Pedigree::InbreedingByAncestorLists(unsigned threads, Progress* progress) {
  // Meuwissen and Luo: F of a bird is the sum over it and its ancestors of L^2 D, less one, with
  // D = 1/2 - (F of sire + F of dam) / 4 and F of an unknown parent -1. Birds are taken oldest
  // first, so every ancestor's D is known; full siblings share their F.
  const size_t n = nodes_.size();
  // The walks run over the birds renumbered in that order: a generation's birds lie together,
  // so that a walk up the pedigree reads memory near what it read last.
  std::vector<int> position(n);
  for (size_t p = 0; p < n; ++p) position[static_cast<size_t>(order_[p])] = static_cast<int>(p);
  std::vector<Links> up(n);
  for (size_t p = 0; p < n; ++p) {
    const Links& b = links_[static_cast<size_t>(order_[p])];
    up[p] = {b.sire < 0 ? -1 : position[static_cast<size_t>(b.sire)],
             b.dam < 0 ? -1 : position[static_cast<size_t>(b.dam)], b.generation};
  }
  // What the walks do not read goes while they run (the links are made again after).
  std::vector<int>().swap(position);
  std::vector<Links>().swap(links_);
  std::vector<double> f(n, 0), d(n, 1);
  // A generation's birds depend only on earlier ones: its families are worked out side by side
  // on the machine's cores, one of each set of full siblings, each thread with its own scratch.
  const unsigned cores = threads ? threads : Cores(16);
  std::vector<Scratch> scratch(cores);
  // The contributions of a family's ancestors, a generation at a time from the family up.
  // Every family counted first, so that the progress can tell how far the work is.
  size_t familiesInAll = 0;
  for (size_t k = 0; k < n; ++k)
    familiesInAll += up[k].sire >= 0 && up[k].dam >= 0 &&
                     !(k > 0 && up[k - 1].sire == up[k].sire && up[k - 1].dam == up[k].dam &&
                       up[k - 1].generation == up[k].generation);
  std::atomic<size_t> done{0};
  std::atomic<bool> stop{false};
  std::vector<int> families;
  for (size_t begin = 0; begin < n;) {
    if (stop) break;
    size_t end = begin;
    while (end < n && up[end].generation == up[begin].generation) ++end;
    families.clear();
    for (size_t k = begin; k < end; ++k) {
      const Links& bird = up[k];
      const double fs = bird.sire < 0 ? -1 : f[static_cast<size_t>(bird.sire)];
      const double fd = bird.dam < 0 ? -1 : f[static_cast<size_t>(bird.dam)];
      d[k] = MendelianVariance(fs, fd);
      const bool known = bird.sire >= 0 && bird.dam >= 0;
      const bool sibling = k > begin && up[k - 1].sire == bird.sire && up[k - 1].dam == bird.dam;
      if (known && !sibling) families.push_back(static_cast<int>(k));
    }
    const auto work = [&](Scratch& sc, size_t first, size_t step) {
      for (size_t i = first; i < families.size() && !stop; i += step) {
        // The calling thread tells and asks the progress.
        if (progress && first == 0) {
          progress->Step(done, familiesInAll);
          if (progress->Stopped()) stop = true;
        }
        ++done;
        GeneContributions(families[i], up, sc);
        sc.longest = std::max(sc.longest, sc.touched.size());
        double sum = 0;
        for (size_t k = 0; k < sc.touched.size(); ++k)
          sum += sc.value[k] * sc.value[k] * d[static_cast<size_t>(sc.touched[k])];
        sc.Clear();
        f[static_cast<size_t>(families[i])] = sum - 1;
      }
    };
    // A generation's walks reach about twice the longest walk before them: on a pedigree whose
    // walks reach most of it, fewer threads, so that their scratch stays within its bound.
    size_t longest = 0;
    for (const Scratch& sc : scratch) longest = std::max(longest, sc.longest);
    const size_t perThread = kScratchBytesPerBird * (2 * longest + 2);
    const unsigned affordable =
        static_cast<unsigned>(std::clamp<size_t>(kScratchBytes / perThread, 1, cores));
    const unsigned parts = families.size() >= 64 ? affordable : 1;
    OnCores(parts, [&](unsigned t) { work(scratch[t], t, parts); });
    for (size_t k = begin + 1; k < end; ++k)
      if (up[k].sire >= 0 && up[k].dam >= 0 && up[k - 1].sire == up[k].sire &&
          up[k - 1].dam == up[k].dam)
        f[k] = f[k - 1];
    begin = end;
  }
  // Each part goes before the next is made, so that they are never all held at once.
  std::vector<Links>().swap(up);
  if (!stop) {
    inbreeding_.resize(n);
    for (size_t p = 0; p < n; ++p) inbreeding_[static_cast<size_t>(order_[p])] = f[p];
    std::vector<double>().swap(f);
    mendelian_.resize(n);
    for (size_t p = 0; p < n; ++p) mendelian_[static_cast<size_t>(order_[p])] = d[p];
    std::vector<double>().swap(d);
  }
  links_.resize(n);
  for (size_t i = 0; i < n; ++i) links_[i] = {nodes_[i].sire, nodes_[i].dam, nodes_[i].generation};
  return !stop;
}

BasePedigree PedigreeOfEveryBird(const BirdBaseReader& base, unsigned threads,
                                 InbreedingMethod method, Progress* progress) {
  const size_t n = base.Count();
  const unsigned cores = threads ? threads : Cores(8);
  // Each record, dealt out over the cores in turn.
  const auto onCores = [&](const std::function<void(size_t)>& each) {
    OnCores(cores, [&](unsigned t) {
      for (size_t k = t; k < n; k += cores) each(k);
    });
  };
  const auto place = [&](const char(&key)[15]) { return base.IndexOf(std::string_view(key, 15)); };
  // A node for each key, at its first record; then each node's parents found by their keys.
  std::vector<long> first(n);
  onCores([&](size_t i) { first[i] = place(base.At(i).birdKey); });
  std::vector<int> nodeOf(n, -1);
  Pedigree p;
  std::vector<uint32_t> recordOf;
  for (size_t i = 0; i < n; ++i) {
    if (first[i] < 0) continue;
    if (static_cast<size_t>(first[i]) != i) {
      nodeOf[i] = nodeOf[static_cast<size_t>(first[i])];
      continue;
    }
    nodeOf[i] = static_cast<int>(p.nodes_.size());
    recordOf.push_back(static_cast<uint32_t>(i));
    p.nodes_.push_back({-1, -1, 0, 0});  // no key: the whole base needs none
  }
  onCores([&](size_t i) {
    if (nodeOf[i] < 0 || static_cast<size_t>(first[i]) != i) return;
    const BirdRecord& r = base.At(i);
    const long sire = place(r.fatherKey), dam = place(r.motherKey);
    Pedigree::Node& node = p.nodes_[static_cast<size_t>(nodeOf[i])];
    node.sire = sire < 0 ? -1 : nodeOf[static_cast<size_t>(sire)];
    node.dam = dam < 0 ? -1 : nodeOf[static_cast<size_t>(dam)];
  });
  std::vector<long>().swap(first);  // what is held while the F is worked out stays small
  base.LetPagesGo();                // every record has been read
  // Generations parents first (Kahn's order): a bird whose parents never all come is on a loop
  // or descends from one. It is cut loose as a founder, which changes no other bird's F.
  const size_t nodes = p.nodes_.size();
  std::vector<int> waiting(nodes, 0), childStart(nodes + 1, 0), children;
  for (const Pedigree::Node& node : p.nodes_)
    for (int parent : {node.sire, node.dam})
      if (parent >= 0) ++childStart[static_cast<size_t>(parent) + 1];
  for (size_t k = 0; k < nodes; ++k) childStart[k + 1] += childStart[k];
  children.resize(static_cast<size_t>(childStart[nodes]));
  std::vector<int> fill(childStart.begin(), childStart.end() - 1);
  for (size_t k = 0; k < nodes; ++k)
    for (int parent : {p.nodes_[k].sire, p.nodes_[k].dam})
      if (parent >= 0) {
        children[static_cast<size_t>(fill[static_cast<size_t>(parent)]++)] = static_cast<int>(k);
        ++waiting[k];
      }
  std::vector<int> ready;
  for (size_t k = 0; k < nodes; ++k)
    if (waiting[k] == 0) ready.push_back(static_cast<int>(k));
  std::vector<bool> placed(nodes, false);
  while (!ready.empty()) {
    const int k = ready.back();
    ready.pop_back();
    placed[static_cast<size_t>(k)] = true;
    Pedigree::Node& node = p.nodes_[static_cast<size_t>(k)];
    for (int parent : {node.sire, node.dam})
      if (parent >= 0)
        node.generation =
            std::max(node.generation, p.nodes_[static_cast<size_t>(parent)].generation + 1);
    for (int c = childStart[static_cast<size_t>(k)]; c < childStart[static_cast<size_t>(k) + 1];
         ++c)
      if (--waiting[static_cast<size_t>(children[static_cast<size_t>(c)])] == 0)
        ready.push_back(children[static_cast<size_t>(c)]);
  }
  for (size_t k = 0; k < nodes; ++k) {
    if (placed[k]) continue;
    p.nodes_[k].sire = p.nodes_[k].dam = -1;
    p.nodes_[k].generation = 0;
  }
  std::vector<int>().swap(waiting);
  std::vector<int>().swap(childStart);
  std::vector<int>().swap(children);
  std::vector<int>().swap(fill);
  BasePedigree out;
  if (!p.WorkOutInbreeding(threads, method, progress)) {
    out.stopped = true;
    return out;
  }
  // Each part of the pedigree goes into the result as it is taken, so that the two are never
  // held whole together.
  std::vector<Pedigree::Links>().swap(p.links_);
  std::vector<int>().swap(p.order_);
  std::vector<double>().swap(p.mendelian_);
  // What the work freed is handed back before the result takes its place, not kept in reserve.
  malloc_trim(0);
  out.nodeOfRecord = std::move(nodeOf);
  out.recordOfNode = std::move(recordOf);
  out.f = std::move(p.inbreeding_);
  out.loop.resize(nodes);
  for (size_t k = 0; k < nodes; ++k) {
    if (!placed[k]) out.f[k] = 0;
    out.loop[k] = !placed[k];
  }
  out.sire.resize(nodes);
  out.dam.resize(nodes);
  out.generation.resize(nodes);
  for (size_t k = 0; k < nodes; ++k) {
    out.sire[k] = p.nodes_[k].sire;
    out.dam[k] = p.nodes_[k].dam;
    out.generation[k] = p.nodes_[k].generation;
  }
  return out;
}

std::vector<BirdInbreeding> InbreedingOfEveryBird(const BirdBaseReader& base, unsigned threads,
                                                  InbreedingMethod method) {
  const BasePedigree p = PedigreeOfEveryBird(base, threads, method);
  std::vector<BirdInbreeding> birds;
  birds.reserve(p.Size());
  for (size_t k = 0; k < p.Size(); ++k)
    birds.push_back({p.recordOfNode[k], p.f[k], p.loop[k] != 0});
  return birds;
}

int Pedigree::NodeOf(const std::string& key) const {
  auto it = index_.find(TrimRight(key));
  return it != index_.end() ? it->second : -1;
}

int Pedigree::Younger(int a, int b) const {
  // A bird of a later generation (or of the same one) is no ancestor of the other.
  const int ga = nodes_[a].generation, gb = nodes_[b].generation;
  if (ga != gb) return ga > gb ? a : b;
  return std::max(a, b);
}

double Pedigree::Kinship(int a, int b) const {
  if (a < 0 || b < 0) return 0;
  if (a == b) return (1 + inbreeding_[a]) / 2;
  // A of a and b is the sum over their common ancestors (and themselves) of L_a L_b D.
  Scratch sa, sb;
  GeneContributions(a, links_, sa);
  GeneContributions(b, links_, sb);
  double sum = 0;
  for (size_t k = 0; k < sa.touched.size(); ++k)
    sum += sa.value[k] * sb.Of(sa.touched[k]) * mendelian_[static_cast<size_t>(sa.touched[k])];
  return sum / 2;
}

std::vector<double> Pedigree::KinshipColumn(int b) const {
  // Colleau: A e_b = T D T' e_b, each factor one pass over the nodes in order.
  const size_t n = nodes_.size();
  std::vector<double> v(n, 0);
  if (b < 0) return v;
  v[b] = 1;
  for (auto i = order_.rbegin(); i != order_.rend(); ++i) {
    if (v[*i] == 0) continue;
    for (int parent : {nodes_[*i].sire, nodes_[*i].dam})
      if (parent >= 0) v[parent] += v[*i] / 2;
  }
  for (size_t i = 0; i < n; ++i) v[i] *= mendelian_[i];
  for (const int i : order_) {
    double half = 0;
    for (int parent : {nodes_[i].sire, nodes_[i].dam})
      if (parent >= 0) half += v[parent] / 2;
    v[i] += half;
  }
  for (double& x : v) x /= 2;  // kinship is half the relationship
  return v;
}

int Pedigree::GenerationsUsed(const std::vector<int>& from) const {
  int most = 0;
  for (int node : from)
    if (node >= 0) most = std::max(most, nodes_[node].generation);
  return most;
}

std::vector<Pedigree::Contribution> Pedigree::CommonAncestors(int a, int b) const {
  // The kinship recursion unrolled: each pair hands half its weight to each parent of its
  // younger bird, until both lines meet in one bird A, which holds weight x (1 + F(A)) / 2.
  // A pair hands on only to pairs of a lower rank (the later generation of the two, then the
  // earlier), so taking the ranks from the top gives every pair all its weight before it goes.
  int top = 0;
  for (const Node& n : nodes_) top = std::max(top, n.generation);
  const int ranks = (top + 1) * (top + 1);
  std::vector<std::unordered_map<uint64_t, double>> byRank(static_cast<size_t>(ranks));
  const auto push = [&](int x, int y, double w) {
    if (x < 0 || y < 0) return;
    if (x > y) std::swap(x, y);
    const int gx = nodes_[x].generation, gy = nodes_[y].generation;
    const int rank = std::max(gx, gy) * (top + 1) + std::min(gx, gy);
    byRank[static_cast<size_t>(rank)][static_cast<uint64_t>(x) << 32 | static_cast<uint32_t>(y)] +=
        w;
  };
  std::unordered_map<int, double> parts;
  push(a, b, 1);
  for (int rank = ranks - 1; rank >= 0; --rank) {
    auto pairs = std::move(byRank[static_cast<size_t>(rank)]);
    for (const auto& [pair, w] : pairs) {
      const int x = static_cast<int>(pair >> 32), y = static_cast<int>(pair & 0xffffffffu);
      if (x == y) {
        parts[x] += w * (1 + Inbreeding(x)) / 2;
        continue;
      }
      const int young = Younger(x, y), old = young == x ? y : x;
      push(nodes_[young].sire, old, w / 2);
      push(nodes_[young].dam, old, w / 2);
    }
  }
  std::vector<Contribution> out;
  for (const auto& [node, value] : parts) out.push_back({node, value});
  std::sort(out.begin(), out.end(), [&](const Contribution& l, const Contribution& r) {
    return l.value != r.value ? l.value > r.value : keys_[l.ancestor] < keys_[r.ancestor];
  });
  return out;
}
