/*
 * Works out how likely birds of a pedigree are to show or carry a colour factor, given the colours
 * on their cards and, by a setting, their declared carriers. Birds become variables over the
 * model's genotypes, tied to their parents by inheritance factors, and a junction tree is
 * calibrated in Booleans for what can be and in numbers for how likely it is. InferCarriers tries
 * the whole connected pedigree, falls back to neighbourhoods when the tables are too large, and
 * names suspect birds when the records contradict each other. ZygotesOfPair adds a son and a
 * daughter to a pair's network and solves it in exact fractions. Variable numbers hold only within
 * the network that gave them.
 */
#include "breeding/carrier_inference.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <thread>

#include "breeding/colour_report.h"
#include "breeding/junction_tree.h"
#include "text/cp437.h"

namespace {

// The index must be that of a real bird: callers rule out -1, the mark of an unknown parent,
// beforehand.
const ColourBird& Bird(const ColourPedigree& p, int b) {
  return p.birds[static_cast<size_t>(b)];
}

// Whether what the bird's cards say restricts the model's loci.
bool SaysSomething(const ColourBird& b, const ColourModel& model) {
  if (!b.coloured) return false;
  // A locus where the colour leaves all classes open is no evidence, so one narrowed locus is
  // enough to make the bird informative.
  for (int l : model.Loci())
    if (b.seen[static_cast<size_t>(l)] != AllClasses(l)) return true;
  return false;
}

// The declared carriers of a bird that touch the model: each with its factors there.
struct Declaration {
  std::string label;         // "/isabela", "/opal"
  std::vector<int> factors;  // the model's factors it names
  // The alleles named at the Z loci, zero where none is; Holds uses them only when locus is -1.
  std::array<uint8_t, kZLoci> put{};
  int locus = -1;  // an autosomal allele: its locus and allele
  uint8_t allele = 0;
};

// A declared Z chromosome gives one declaration with its factors together, while an autosomal
// allele gives one of its own. What the model does not cover is dropped, and a chromosome left
// with no factor of the model gives no declaration.
std::vector<Declaration> DeclarationsOf(const ColourBird& b, const ColourModel& model) {
  std::vector<Declaration> out;
  const auto inModel = [&](int factor) {
    const auto& f = model.Factors();
    return std::find(f.begin(), f.end(), factor) != f.end();
  };
  for (const CarriedChromosome& c : b.carriedZ) {
    Declaration d;
    d.put = c.put;
    d.label = "/";
    // The label keeps all the names on the chromosome, also those outside the model, so it can
    // name more than d.factors holds. Names "bruno" and "pastel" give "/bruno pastel".
    for (size_t i = 0; i < c.factors.size(); ++i) d.label += (i ? " " : "") + c.factors[i];
    static constexpr std::pair<int, int> kZFactors[] = {
        {kBrown, kFactorBruno}, {kPastel, kFactorPastel}, {kIvory, kFactorMarfil}};
    for (auto [locus, factor] : kZFactors)
      if (c.put[static_cast<size_t>(locus)] && inModel(factor)) d.factors.push_back(factor);
    // This locus has two mutant alleles that are different factors, so the value is compared; the
    // table above only asks whether an allele is present.
    if (c.put[kDilute] == 1 && inModel(kFactorAgata)) d.factors.push_back(kFactorAgata);
    if (c.put[kDilute] == 2 && inModel(kFactorSatine)) d.factors.push_back(kFactorSatine);
    std::sort(d.factors.begin(), d.factors.end());
    if (!d.factors.empty()) out.push_back(d);
  }
  for (int l = kZLoci; l < kLoci; ++l) {
    // Autosomal loci are stored from zero, hence the offset; a zero allele means nothing is
    // declared there.
    const uint8_t a = b.carried[static_cast<size_t>(l - kZLoci)];
    if (!a) continue;
    for (int f : model.Factors())
      if (InfoOf(f).locus == l && InfoOf(f).allele == a) {
        Declaration d;
        d.label = "/" + std::string(InfoOf(f).name);
        d.factors = {f};
        d.locus = l;
        d.allele = a;
        out.push_back(d);
      }
  }
  return out;
}

bool Holds(const ColourModel& model, const Declaration& d, int state) {
  // A locus marks an autosomal declaration, tested by its single allele. A Z declaration is tested
  // as one chromosome and not locus by locus, so linked alleles are judged together.
  if (d.locus >= 0) return model.HoldsAllele(d.locus, d.allele, state);
  return model.HoldsChromosome(d.put, state);
}

// The variables of one inference: birds of the pedigree, and the young to come.
struct Network {
  std::vector<int> bird;  // pedigree index; -1 for a young to come
  std::vector<Sex> sex;
  // Numbers within this same network, so they must be mapped anew whenever variables are dropped,
  // as Restrict does.
  std::vector<int> father, mother;  // variables, or -1
  // Set for a young to come. Value passes it to the model's exact law, also for the Boolean
  // tables; the law in doubles takes no such flag.
  std::vector<bool> zygote;
  std::vector<std::vector<int>> states;      // each variable's domain: model states
  std::vector<std::vector<uint8_t>> colour;  // per variable and domain state: allowed (or empty)
  std::vector<int> variableOf;               // pedigree index -> variable
};

struct NetworkOptions {
  bool colourAsFactor = false;  // the colours as indicator factors over full domains
  bool useDeclared = false;
};

// The birds kept: the asked and the informative, and all their ancestors within `within`
// (nullptr: the whole pedigree).
Network Build(const ColourPedigree& p, const ColourModel& model, const std::vector<int>& asked,
              const std::vector<int>& informative, const std::vector<bool>* within,
              const NetworkOptions& options) {
  // First collects the birds by walking up from the asked and informative ones, then numbers them,
  // and only then fills in the variables, because a parent's number must exist before its child
  // looks it up.
  Network n;
  n.variableOf.assign(p.birds.size(), -1);
  std::vector<bool> keep(p.birds.size(), false);
  std::deque<int> todo(asked.begin(), asked.end());
  todo.insert(todo.end(), informative.begin(), informative.end());
  while (!todo.empty()) {
    const int b = todo.front();
    todo.pop_front();
    // The test on keep stops repeated visits where lines meet again in a shared ancestor. A bird
    // outside `within` is not expanded, so ancestors reachable only through it stay out.
    if (b < 0 || keep[static_cast<size_t>(b)] || (within && !(*within)[static_cast<size_t>(b)]))
      continue;
    keep[static_cast<size_t>(b)] = true;
    todo.push_back(Bird(p, b).father);
    todo.push_back(Bird(p, b).mother);
  }
  // Numbers follow the pedigree index and not the order of discovery, so the same set of birds
  // gives the same network in whatever order they were asked.
  for (size_t b = 0; b < p.birds.size(); ++b)
    if (keep[b]) {
      n.variableOf[b] = static_cast<int>(n.bird.size());
      n.bird.push_back(static_cast<int>(b));
    }
  for (int b : n.bird) {
    const ColourBird& bird = Bird(p, b);
    n.sex.push_back(bird.sex);
    // A parent that was not kept becomes -1 like an unknown one. With both at -1 the bird counts
    // as a founder and takes the prior.
    n.father.push_back(bird.father >= 0 ? n.variableOf[static_cast<size_t>(bird.father)] : -1);
    n.mother.push_back(bird.mother >= 0 ? n.variableOf[static_cast<size_t>(bird.mother)] : -1);
    n.zygote.push_back(false);
    std::vector<int> states = model.StatesOf(bird.sex);
    std::vector<uint8_t> colour;
    const bool says = SaysSomething(bird, model);
    std::vector<Declaration> declared;
    if (options.useDeclared) declared = DeclarationsOf(bird, model);
    if (says || !declared.empty()) {
      std::vector<int> allowed;
      for (int s : states) {
        // A state must fit the colour and all the declarations together. A bird without colour
        // evidence can still be narrowed by its declarations.
        bool ok = !says || model.Allows(bird.seen, s);
        for (const Declaration& d : declared) ok = ok && Holds(model, d, s);
        colour.push_back(ok);
        if (ok) allowed.push_back(s);
      }
      // Evidence either shrinks the domain, which keeps tables small, or stays beside the full
      // domain as marks, so that Explain can leave one bird's evidence out. If states 1 and 2 of
      // 0, 1, 2 fit, the domain becomes {1, 2}, or stays whole with marks 0, 1, 1.
      if (!options.colourAsFactor) {
        states = allowed;
        colour.clear();
      }
    }
    n.states.push_back(states);
    n.colour.push_back(colour);
  }
  return n;
}

// Adds a young to come of two variables.
int AddYoung(Network& n, const ColourModel& model, Sex sex, int father, int mother) {
  // The vectors run in parallel, so each gets an entry. The parents must be variables of this n as
  // it is now: add young after Restrict, which renumbers.
  n.bird.push_back(-1);
  n.sex.push_back(sex);
  n.father.push_back(father);
  n.mother.push_back(mother);
  n.zygote.push_back(true);
  // In a sex-linked model a cock's states are pairs and a hen's are single haplotypes; in another
  // model both sexes take all the states.
  std::vector<int> states;
  for (int s = 0; s < model.States(); ++s)
    if (!model.SexLinked() || (sex == Sex::Male) == model.IsPair(s)) states.push_back(s);
  n.states.push_back(states);
  n.colour.push_back({});
  return static_cast<int>(n.bird.size()) - 1;
}

// The variables of n split into connected parts (parents, children and mates); the parts that
// hold one of the wanted variables, as the list of their variables.
std::vector<int> PartsHolding(const Network& n, const std::vector<int>& wanted) {
  // Union-find: each variable starts as its own part, and links between child and parent merge
  // parts.
  std::vector<int> root(n.bird.size());
  std::iota(root.begin(), root.end(), 0);
  // Points each variable passed at its grandparent on the way up, which keeps later searches
  // short.
  const auto find = [&](int v) {
    while (root[static_cast<size_t>(v)] != v)
      v = root[static_cast<size_t>(v)] = root[static_cast<size_t>(root[static_cast<size_t>(v)])];
    return v;
  };
  // Joining a child to both parents also joins the mates to each other, so a part never splits a
  // family.
  for (size_t v = 0; v < n.bird.size(); ++v)
    for (int parent : {n.father[v], n.mother[v]})
      if (parent >= 0) root[static_cast<size_t>(find(int(v)))] = find(parent);
  std::set<int> parts;
  for (int v : wanted)
    if (v >= 0) parts.insert(find(v));
  // Ascending order matters: Restrict numbers the variables in the order of this list, and so
  // their relative order survives.
  std::vector<int> out;
  for (size_t v = 0; v < n.bird.size(); ++v)
    if (parts.count(find(int(v)))) out.push_back(int(v));
  return out;
}

// The network restricted to some of its variables (with their parents: the parts are closed).
Network Restrict(const Network& n, const std::vector<int>& keep) {
  // The list must hold the parents of its members. A parent left out would map to -1, and its
  // child would silently lose that parent or turn into a founder.
  Network out;
  std::vector<int> map(n.bird.size(), -1);
  for (size_t i = 0; i < keep.size(); ++i) map[static_cast<size_t>(keep[i])] = int(i);
  // Copied for its size, one entry per pedigree bird, and then cleared, so birds that were dropped
  // read as -1.
  out.variableOf = n.variableOf;
  std::fill(out.variableOf.begin(), out.variableOf.end(), -1);
  for (int v : keep) {
    const size_t k = static_cast<size_t>(v);
    out.bird.push_back(n.bird[k]);
    if (n.bird[k] >= 0) out.variableOf[static_cast<size_t>(n.bird[k])] = map[k];
    out.sex.push_back(n.sex[k]);
    out.father.push_back(n.father[k] >= 0 ? map[static_cast<size_t>(n.father[k])] : -1);
    out.mother.push_back(n.mother[k] >= 0 ? map[static_cast<size_t>(n.mother[k])] : -1);
    out.zygote.push_back(n.zygote[k]);
    out.states.push_back(n.states[k]);
    out.colour.push_back(n.colour[k]);
  }
  return out;
}

// The factors: each bird's transmission from its parents (or its founder prior), and with
// colours as factors one indicator each. colourFactor[v]: the factor index of v's colour, or -1.
struct Factors {
  FactorScopes scopes;
  std::vector<int> colourFactor;
};

// Factor v is the inheritance of variable v, so the first scopes match the variables one to one,
// and the colour factors follow after them. TableOf tells the two kinds apart by that order; keep
// it.
Factors ScopesOf(const Network& n) {
  Factors f;
  for (const auto& s : n.states) f.scopes.domains.push_back(static_cast<int>(s.size()));
  f.colourFactor.assign(n.bird.size(), -1);
  // A variable of one state is known: it is left out of the scopes, its state put in.
  const auto free = [&](int v) { return v >= 0 && n.states[static_cast<size_t>(v)].size() > 1; };
  for (size_t v = 0; v < n.bird.size(); ++v) {
    // Only free variables enter: for child 7 with a known father 2 and a free mother 4, the scope
    // is {4, 7}. With all three known it is empty and the factor is a single number.
    std::vector<int> scope;
    for (int var : {int(v), n.father[v], n.mother[v]})
      if (free(var)) scope.push_back(var);
    std::sort(scope.begin(), scope.end());
    f.scopes.scopes.push_back(scope);
  }
  for (size_t v = 0; v < n.bird.size(); ++v)
    if (!n.colour[v].empty()) {
      f.colourFactor[v] = static_cast<int>(f.scopes.scopes.size());
      // A known bird's colour gets an empty scope but still counts: its one mark can make the
      // records impossible.
      f.scopes.scopes.push_back(free(int(v)) ? std::vector<int>{int(v)} : std::vector<int>{});
    }
  return f;
}

// The inheritance law in three number types: double for probabilities, mpq_class for exact
// fractions, uint8_t for whether a case is possible at all. The states passed are model states,
// not positions in a domain.
template <typename Num>
Num Value(const ColourModel& m, const Network& n, size_t v, int child, int father, int mother);
template <>
double Value<double>(const ColourModel& m, const Network& n, size_t v, int child, int father,
                     int mother) {
  // Only a bird with neither parent in the network takes the prior. With one parent present, the
  // law gets -1 for the other.
  if (n.father[v] < 0 && n.mother[v] < 0) return m.PriorD(n.sex[v])[static_cast<size_t>(child)];
  return m.ChildD(n.sex[v], child, father, mother);
}
template <>
mpq_class Value<mpq_class>(const ColourModel& m, const Network& n, size_t v, int child, int father,
                           int mother) {
  if (n.father[v] < 0 && n.mother[v] < 0) return m.Prior(n.sex[v])[static_cast<size_t>(child)];
  return m.Child(n.sex[v], child, father, mother, n.zygote[v]);
}
// Taken from the exact fraction and not from the double, so a very small chance cannot round to
// zero and be called impossible.
template <>
uint8_t Value<uint8_t>(const ColourModel& m, const Network& n, size_t v, int child, int father,
                       int mother) {
  if (n.father[v] < 0 && n.mother[v] < 0)
    return sgn(m.Prior(n.sex[v])[static_cast<size_t>(child)]) != 0;
  return sgn(m.Child(n.sex[v], child, father, mother, n.zygote[v])) != 0;
}

// The table of factor k of the network, over its scope.
template <typename Num>
Table<Num> TableOf(const Network& n, const Factors& f, const ColourModel& model, size_t k) {
  Table<Num> t;
  t.vars = f.scopes.scopes[k];
  const auto dims = [&](int var) {
    return static_cast<int>(n.states[static_cast<size_t>(var)].size());
  };
  // Factor numbers beyond the variables belong to colours. The search in colourFactor leads back
  // from the factor to its bird.
  if (k >= n.bird.size()) {  // a colour
    const size_t v = static_cast<size_t>(
        std::find(f.colourFactor.begin(), f.colourFactor.end(), int(k)) - f.colourFactor.begin());
    for (uint8_t ok : n.colour[v]) t.values.push_back(ok ? Arith<Num>::One() : Arith<Num>::Zero());
    // A table with an empty scope must hold one value, the mark of the bird's only state.
    t.values.resize(t.vars.empty() ? 1 : t.values.size());
    return t;
  }
  const size_t v = k;
  size_t size = 1;
  // One entry per combination of free states: a child of 3 states with two free parents of 4 gives
  // 48, and no free variable gives 1.
  for (int var : t.vars) size *= static_cast<size_t>(dims(var));
  t.values.resize(size);
  std::vector<int> at(t.vars.size(), 0);
  // The starting value for each role. It stands for a known bird, is overwritten below for a free
  // one, and is -1 for a missing parent.
  const auto fixed = [&](int var) {
    return var >= 0 ? n.states[static_cast<size_t>(var)].front() : -1;
  };
  for (size_t i = 0; i < size; ++i) {
    // The known variables' states, then the free ones of this entry.
    int child = fixed(int(v)), father = fixed(n.father[v]), mother = fixed(n.mother[v]);
    for (size_t j = 0; j < t.vars.size(); ++j) {
      const int state = n.states[static_cast<size_t>(t.vars[j])][static_cast<size_t>(at[j])];
      if (t.vars[j] == int(v))
        child = state;
      else if (t.vars[j] == n.father[v])
        father = state;
      else
        mother = state;
    }
    t.values[i] = Value<Num>(model, n, v, child, father, mother);
    // Counts on like an odometer with the last variable fastest: with sizes 2 and 3, position (0,
    // 2) is followed by (1, 0). The table's values are laid out in this order.
    for (size_t j = t.vars.size(); j-- > 0;) {
      if (++at[j] < dims(t.vars[j])) break;
      at[j] = 0;
    }
  }
  return t;
}

template <typename Num>
std::vector<Table<Num>> TablesOf(const Network& n, const Factors& f, const ColourModel& model) {
  std::vector<Table<Num>> tables;
  for (size_t k = 0; k < f.scopes.scopes.size(); ++k)
    tables.push_back(TableOf<Num>(n, f, model, k));
  return tables;
}

// Keys that do not depend on a variable's number in the network: a bird has its pedigree index,
// and a young to come a number above a billion, which sorts it after the birds.
std::vector<long> TieKeys(const Network& n) {
  std::vector<long> keys;
  for (size_t v = 0; v < n.bird.size(); ++v)
    keys.push_back(n.bird[v] >= 0 ? n.bird[v] : static_cast<long>(n.bird.size() + v) + 1000000000L);
  return keys;
}

// Whether every tree of the calibration holds a possibility, and every factor of known
// variables only.
bool Possible(const EliminationPlan& plan, const Calibration<uint8_t>& c,
              const std::vector<int>& domains, const std::vector<Table<uint8_t>>& tables) {
  // A factor without free variables shows in no clique, so it is tested by itself. Callers that
  // have already run ScalarsPossible pass no tables.
  for (const Table<uint8_t>& t : tables)
    if (t.vars.empty() && !t.values.front()) return false;
  for (size_t i = 0; i < plan.cliques.size(); ++i) {
    // The root speaks for its tree: after calibration the cliques of a tree agree on whether
    // anything is possible, so the others need no look.
    if (plan.parent[i] >= 0) continue;
    const Table<uint8_t> b = Belief(plan, c, int(i), domains);
    if (std::none_of(b.values.begin(), b.values.end(), [](uint8_t x) { return x != 0; }))
      return false;
  }
  return true;
}

// Splits a bird's marginal into a cock's side (0) and a hen's side (1), and gives the shares
// within each. Entry i of p and of possible belongs to the state at place i of the variable's
// domain.
BirdCarrier Summarise(const ColourModel& model, const Network& n, int v, int factor,
                      const std::vector<double>& p, const std::vector<uint8_t>& possible) {
  BirdCarrier out;
  out.bird = n.bird[static_cast<size_t>(v)];
  const auto& states = n.states[static_cast<size_t>(v)];
  std::array<double, 2> weight{0, 0};
  for (size_t i = 0; i < states.size(); ++i) {
    const int s = states[i];
    // At the Z a pair is a cock and a haplotype a hen; at an autosome the sex is the bird's.
    std::vector<int> sides;
    // A bird of unknown sex splits by state at the Z, but at an autosome each state counts whole
    // on both sides, since it says nothing of the sex.
    if (model.SexLinked())
      sides = {model.IsPair(s) ? 0 : 1};
    else if (n.sex[static_cast<size_t>(v)] == Sex::Male)
      sides = {0};
    else if (n.sex[static_cast<size_t>(v)] == Sex::Hen)
      sides = {1};
    else
      sides = {0, 1};
    for (int side : sides) {
      CarrierSide& c = out.side[static_cast<size_t>(side)];
      c.present = true;
      weight[static_cast<size_t>(side)] += p[i];
      const bool shows = model.Shows(factor, s), carries = model.Carries(factor, s);
      if (shows) c.shows += p[i];
      if (carries) c.carries += p[i];
      // The flags rest on the Boolean result, so "cannot carry" never comes from a probability
      // that rounded to zero.
      if (possible[i]) {
        (shows ? c.mayShow : c.mayNotShow) = true;
        (carries ? c.mayCarry : c.mayNotCarry) = true;
      }
    }
  }
  for (int side = 0; side < 2; ++side) {
    CarrierSide& c = out.side[static_cast<size_t>(side)];
    // Turns the sums into shares given that sex: if cock states weigh 0.5 and those that carry
    // weigh 0.1, the cock's side reads 0.2. A side without weight is left alone to avoid dividing
    // by zero.
    if (weight[static_cast<size_t>(side)] > 0) {
      c.shows /= weight[static_cast<size_t>(side)];
      c.carries /= weight[static_cast<size_t>(side)];
    }
    if (!c.mayShow && !c.mayNotShow) c.present = c.present && weight[static_cast<size_t>(side)] > 0;
  }
  return out;
}

std::vector<int> InformativeBirds(const ColourPedigree& p, const ColourModel& model,
                                  bool useDeclared) {
  std::vector<int> out;
  for (size_t b = 0; b < p.birds.size(); ++b)
    if (SaysSomething(p.birds[b], model) ||
        (useDeclared && !DeclarationsOf(p.birds[b], model).empty()))
      out.push_back(static_cast<int>(b));
  return out;
}

// The birds within g parent-child links of a bird, and the other parent of any of their young.
std::vector<bool> Neighbourhood(const ColourPedigree& p, int bird, int g) {
  // A breadth-first walk up and down the pedigree; -1 means not reached, so a bird gets its
  // shortest distance.
  std::vector<int> distance(p.birds.size(), -1);
  std::deque<int> todo{bird};
  distance[static_cast<size_t>(bird)] = 0;
  while (!todo.empty()) {
    const int b = todo.front();
    todo.pop_front();
    // Birds at the limit are kept but their own relatives are not visited.
    if (distance[static_cast<size_t>(b)] == g) continue;
    std::vector<int> next = p.children[static_cast<size_t>(b)];
    next.push_back(Bird(p, b).father);
    next.push_back(Bird(p, b).mother);
    for (int c : next)
      if (c >= 0 && distance[static_cast<size_t>(c)] < 0) {
        distance[static_cast<size_t>(c)] = distance[static_cast<size_t>(b)] + 1;
        todo.push_back(c);
      }
  }
  // Mates are added after the walk and get no distance, so they bring in no parents or other young
  // of their own. Without them, young kept here would lose a parent. For g = 1 this gives the
  // bird, its parents and young, and the other parents of the young of all these.
  std::vector<bool> in(p.birds.size(), false);
  for (size_t b = 0; b < p.birds.size(); ++b)
    if (distance[b] >= 0) {
      in[b] = true;
      for (int c : p.children[b])
        for (int mate : {Bird(p, c).father, Bird(p, c).mother})
          if (mate >= 0) in[static_cast<size_t>(mate)] = true;
    }
  return in;
}

// The birds a bird's colour lets the records be: in the Boolean tree with the colours as
// factors, each coloured bird's clique combined without its colour.
std::vector<int> Explain(const ColourModel& model, const Network& full) {
  // Needs a network built with colours as factors. It names the birds whose evidence, left out
  // alone, makes the rest of the records possible. The evidence includes declared carriers when
  // they are in use.
  const Factors f = ScopesOf(full);
  const EliminationPlan plan = PlanElimination(f.scopes, TieKeys(full), kLargestTable);
  // An empty answer is not an error: the caller then tries FirstEmptiedFamily.
  if (plan.largest > kLargestTable) return {};
  const auto& domains = f.scopes.domains;
  const std::vector<Table<uint8_t>> tables = TablesOf<uint8_t>(full, f, model);
  const Calibration<uint8_t> c = Calibrate(plan, domains, tables);
  // The trees of the forest whose records cannot be: one bird mends them only if there is one.
  const auto rootOf = [&](int i) {
    int r = i;
    while (plan.parent[static_cast<size_t>(r)] >= 0) r = plan.parent[static_cast<size_t>(r)];
    return r;
  };
  std::vector<int> wrong;
  for (size_t i = 0; i < plan.cliques.size(); ++i) {
    if (plan.parent[i] >= 0) continue;
    const Table<uint8_t> b = Belief(plan, c, int(i), domains);
    if (std::none_of(b.values.begin(), b.values.end(), [](uint8_t x) { return x != 0; }))
      wrong.push_back(int(i));
  }
  std::vector<int> named;
  // With two trees wrong, leaving out one bird mends one of them at most, so no single bird can be
  // named.
  if (wrong.size() != 1) return named;
  for (size_t v = 0; v < full.bird.size(); ++v) {
    const int k = f.colourFactor[v];
    if (k < 0) continue;
    const int home = plan.home[static_cast<size_t>(k)];
    // Only evidence inside the tree that fails can mend it.
    if (home < 0 || rootOf(home) != wrong.front()) continue;
    // Rebuilds the clique's own product from ones without factor k. Belief then combines it with
    // the messages already calibrated, so a bird is tested without a new calibration.
    Table<uint8_t> potential{plan.cliques[static_cast<size_t>(home)], {}};
    potential.values.assign(junction_detail::TableSize(potential.vars, domains), 1);
    for (size_t j = 0; j < tables.size(); ++j)
      if (plan.home[j] == home && int(j) != k) MultiplyInto(potential, tables[j], domains);
    const Table<uint8_t> b = Belief(plan, c, home, domains, &potential);
    // Something possible remains once this bird's evidence is gone, so its card alone could be the
    // mistake. Several birds can pass this test.
    if (std::any_of(b.values.begin(), b.values.end(), [](uint8_t x) { return x != 0; }))
      named.push_back(full.bird[v]);
  }
  return named;
}

// Genotype elimination family by family (Lange and Goradia): the coloured birds of the first
// family it empties.
std::vector<int> FirstEmptiedFamily(const ColourModel& model, const Network& n) {
  // Each bird's genotypes as its colour allows them.
  std::vector<std::set<int>> can(n.bird.size());
  for (size_t v = 0; v < n.bird.size(); ++v)
    for (size_t i = 0; i < n.states[v].size(); ++i)
      if (n.colour[v].empty() || n.colour[v][i]) can[v].insert(n.states[v][i]);
  // A family is the young with the same father and the same mother, so half-siblings fall in
  // different ones. The map's order makes the first emptied family the same on each run.
  std::map<std::pair<int, int>, std::vector<int>> families;
  for (size_t v = 0; v < n.bird.size(); ++v)
    if (n.father[v] >= 0 || n.mother[v] >= 0)
      families[{n.father[v], n.mother[v]}].push_back(int(v));
  // Passes over the families until nothing changes. The sets only ever lose genotypes, so the loop
  // ends.
  for (bool changed = true; changed;) {
    changed = false;
    for (const auto& [parents, young] : families) {
      const auto [fa, mo] = parents;
      // A missing parent stands in as the single value -1, so the loops below still run and the
      // model's law sees it as unknown.
      const std::vector<int> fathers = fa >= 0
                                           ? std::vector<int>(can[static_cast<size_t>(fa)].begin(),
                                                              can[static_cast<size_t>(fa)].end())
                                           : std::vector<int>{-1};
      const std::vector<int> mothers = mo >= 0
                                           ? std::vector<int>(can[static_cast<size_t>(mo)].begin(),
                                                              can[static_cast<size_t>(mo)].end())
                                           : std::vector<int>{-1};
      std::set<int> fKept, mKept;
      std::vector<std::set<int>> yKept(young.size());
      for (int f : fathers)
        for (int m : mothers) {
          // A pair of parental genotypes survives only if each young has a genotype that can come
          // of it. If the father may be f1 or f2 and one of the young fits only f2, then f1 goes,
          // and with it the genotypes of the other young that needed f1.
          bool all = true;
          std::vector<std::vector<int>> fits(young.size());
          for (size_t y = 0; y < young.size() && all; ++y) {
            const size_t v = static_cast<size_t>(young[y]);
            for (int s : can[v])
              if (sgn(model.Child(n.sex[v], s, f, m)) != 0) fits[y].push_back(s);
            all = !fits[y].empty();
          }
          if (!all) continue;
          fKept.insert(f);
          mKept.insert(m);
          for (size_t y = 0; y < young.size(); ++y) yKept[y].insert(fits[y].begin(), fits[y].end());
        }
      const auto update = [&](int v, const std::set<int>& kept) {
        if (v < 0 || kept == can[static_cast<size_t>(v)]) return false;
        can[static_cast<size_t>(v)] = kept;
        return true;
      };
      // The |= runs the update even when something has already changed; a short-circuiting ||
      // would skip the later sets.
      changed |= update(fa, fKept);
      changed |= update(mo, mKept);
      for (size_t y = 0; y < young.size(); ++y) changed |= update(young[y], yKept[y]);
      bool emptied = (fa >= 0 && fKept.empty()) || (mo >= 0 && mKept.empty());
      for (const auto& k : yKept) emptied = emptied || k.empty();
      if (!emptied) continue;
      // Of the emptied family only pedigree birds with evidence of their own are named, because
      // only their cards can be corrected; a parent without colour is passed over.
      std::vector<int> named;
      for (int v : young) named.push_back(v);
      if (fa >= 0) named.push_back(fa);
      if (mo >= 0) named.push_back(mo);
      std::vector<int> birds;
      for (int v : named)
        if (n.bird[static_cast<size_t>(v)] >= 0 && !n.colour[static_cast<size_t>(v)].empty())
          birds.push_back(n.bird[static_cast<size_t>(v)]);
      std::sort(birds.begin(), birds.end());
      return birds;
    }
  }
  // Reached when no family is emptied. In a pedigree with loops the records can contradict each
  // other without that happening, and then no bird is named.
  return {};
}

// What a bird's colour says of a factor: it shows it, it does not, or either.
enum class Seen { Shows, DoesNot, Either };
// Definite only if the states that fit the bird's sex and colour all agree on the factor. A mix,
// or a bird without evidence, gives Either, so RuleOf never argues from a doubtful bird.
Seen SeenOf(const ColourPedigree& p, const ColourModel& model, int bird, int factor) {
  const ColourBird& b = Bird(p, bird);
  if (!SaysSomething(b, model)) return Seen::Either;
  bool shows = false, not_ = false;
  for (int s : model.StatesOf(b.sex))
    if (model.Allows(b.seen, s)) (model.Shows(factor, s) ? shows : not_) = true;
  return shows && !not_ ? Seen::Shows : not_ && !shows ? Seen::DoesNot : Seen::Either;
}

// The first rule of a recessive factor that the birds named fit.
std::string RuleOf(const ColourPedigree& p, const ColourModel& model,
                   const std::vector<int>& named) {
  const std::set<int> in(named.begin(), named.end());
  // Takes the factors in the model's order and returns the first rule that fits. Dominant factors
  // are skipped, as the rules below hold for recessive ones.
  for (int factor : model.Factors()) {
    const FactorInfo& info = InfoOf(factor);
    if (!info.recessive) continue;
    const std::string F = info.name, fem = info.feminine;
    // A hen has a single Z, which comes from her father, and a cock that shows a recessive has it
    // on both of his. So his daughters must show it, and so must the mother who gave him one.
    if (model.SexLinked()) {
      for (int c : named)
        if (Bird(p, c).sex == Sex::Male && SeenOf(p, model, c, factor) == Seen::Shows)
          for (int h : p.children[static_cast<size_t>(c)])
            if (in.count(h) && Bird(p, h).sex == Sex::Hen && Bird(p, h).father == c &&
                SeenOf(p, model, h, factor) == Seen::DoesNot)
              return "La hija de un macho " + F + " es " + fem + ".";
      for (int c : named) {
        // May be -1. The test on `in` fails for it and must stay before SeenOf, which would index
        // the pedigree with it.
        const int mother = Bird(p, c).mother;
        if (Bird(p, c).sex == Sex::Male && SeenOf(p, model, c, factor) == Seen::Shows &&
            in.count(mother) && SeenOf(p, model, mother, factor) == Seen::DoesNot)
          return "Un macho " + F + " tiene la madre " + fem + ".";
      }
    }
    // Holds at the Z and at autosomes alike: parents that both show a recessive have nothing else
    // to pass on.
    for (int y : named) {
      const int f = Bird(p, y).father, m = Bird(p, y).mother;
      if (in.count(f) && in.count(m) && SeenOf(p, model, f, factor) == Seen::Shows &&
          SeenOf(p, model, m, factor) == Seen::Shows &&
          SeenOf(p, model, y, factor) == Seen::DoesNot)
        return "De dos " + F + " solo salen " + F + ".";
    }
  }
  return "";
}

ColourProblem ImpossibleProblem(const ColourPedigree& p, const ColourModel& model,
                                std::vector<int> named, const BirdNames& names) {
  // Sorted so that the text does not depend on how the birds were found; the one with the lowest
  // index also gives the problem its key.
  std::sort(named.begin(), named.end());
  ColourProblem out{ColourProblem::Impossible, model.CsvLabel(), "", "", {}, ""};
  out.problem = "Estos colores no pueden ser " + model.Label() +
                ": revisa el color o los padres de uno de estos pájaros: ";
  for (size_t i = 0; i < named.size(); ++i) {
    out.problem += (i ? ", " : "") + ColourBirdName(p, names, named[i]);
    out.birds.push_back(cp437::ToUtf8(names.Name(Bird(p, named[i]).key)));
  }
  out.problem += ".";
  const std::string rule = RuleOf(p, model, named);
  if (!rule.empty()) out.problem += " " + rule;
  if (!named.empty()) out.key = Bird(p, named.front()).key;
  return out;
}

// The marginals of the variables wanted, both ways.
struct Marginals {
  // The chance and the possibility of each state, both in the order of the variable's domain.
  std::vector<double> p;
  std::vector<uint8_t> can;
};

enum class Outcome { Done, TooLarge, Impossible };

// The part of a network that bears on the variables wanted: its free variables (more than one
// state) joined to theirs through the factors, renumbered in order, and the factors over them;
// the factors of known variables only are kept apart.
struct Compact {
  FactorScopes scopes;
  std::vector<int> factorOf;   // each factor kept: its index in the network's factors
  std::vector<int> compactOf;  // each network variable: its number here, or -1
  std::vector<int> scalars;    // factors of known variables only
  std::vector<long> tieKey;
};

// Joins variables through shared factors and not through parentage as PartsHolding does. A known
// bird is in no scope, so it cuts the network: relatives connected only through it fall into
// separate parts and make smaller tables.
Compact Compacted(const Network& n, const Factors& f, const std::vector<int>& wanted) {
  const size_t count = n.bird.size();
  std::vector<int> root(count);
  std::iota(root.begin(), root.end(), 0);
  const auto find = [&](int v) {
    while (root[static_cast<size_t>(v)] != v)
      v = root[static_cast<size_t>(v)] = root[static_cast<size_t>(root[static_cast<size_t>(v)])];
    return v;
  };
  for (const auto& scope : f.scopes.scopes)
    for (size_t i = 1; i < scope.size(); ++i)
      root[static_cast<size_t>(find(scope[i]))] = find(scope[0]);
  std::vector<uint8_t> keepRoot(count, 0);
  // A wanted variable with one state needs no computing and so pulls in no part.
  for (int v : wanted)
    if (f.scopes.domains[static_cast<size_t>(v)] > 1) keepRoot[static_cast<size_t>(find(v))] = 1;
  Compact c;
  c.compactOf.assign(count, -1);
  const std::vector<long> keys = TieKeys(n);
  for (size_t v = 0; v < count; ++v)
    if (f.scopes.domains[v] > 1 && keepRoot[static_cast<size_t>(find(int(v)))]) {
      c.compactOf[v] = static_cast<int>(c.scopes.domains.size());
      c.scopes.domains.push_back(f.scopes.domains[v]);
      c.tieKey.push_back(keys[v]);
    }
  for (size_t k = 0; k < f.scopes.scopes.size(); ++k) {
    const auto& scope = f.scopes.scopes[k];
    // Kept from the whole network and not only from the wanted parts, as one zero among them makes
    // the records impossible.
    if (scope.empty()) {
      c.scalars.push_back(static_cast<int>(k));
      continue;
    }
    // The variables of a scope were joined above, so the first one tells whether all of them are
    // kept.
    if (c.compactOf[static_cast<size_t>(scope.front())] < 0) continue;
    std::vector<int> renamed;
    for (int v : scope) renamed.push_back(c.compactOf[static_cast<size_t>(v)]);
    c.scopes.scopes.push_back(renamed);
    c.factorOf.push_back(static_cast<int>(k));
  }
  return c;
}

template <typename Num>
std::vector<Table<Num>> CompactTables(const Network& n, const Factors& f, const Compact& c,
                                      const ColourModel& model) {
  std::vector<Table<Num>> tables;
  for (size_t i = 0; i < c.factorOf.size(); ++i) {
    Table<Num> t = TableOf<Num>(n, f, model, static_cast<size_t>(c.factorOf[i]));
    // Only the names change. The new numbers rise with the old ones, so a sorted scope stays
    // sorted and the values need no rearranging.
    t.vars = c.scopes.scopes[i];
    tables.push_back(std::move(t));
  }
  return tables;
}

bool ScalarsPossible(const Network& n, const Factors& f, const Compact& c,
                     const ColourModel& model) {
  for (int k : c.scalars)
    if (!TableOf<uint8_t>(n, f, model, static_cast<size_t>(k)).values.front()) return false;
  return true;
}

// Goes from cheap to dear: the plan's size, the scalars, the Boolean tree and last the
// probabilities. On Done, out gains one entry per wanted variable in the same order; on the other
// outcomes it is untouched.
Outcome Solve(const ColourModel& model, const Network& n, const std::vector<int>& wanted,
              std::vector<Marginals>& out, PlanCache& plans) {
  const Factors f = ScopesOf(n);
  const Compact c = Compacted(n, f, wanted);
  const EliminationPlan& plan = plans.Plan(c.scopes, c.tieKey, kLargestTable);
  // Must come before any table is built, since the plan already tells how big they would get.
  if (plan.largest > kLargestTable) return Outcome::TooLarge;
  if (!ScalarsPossible(n, f, c, model)) return Outcome::Impossible;
  const auto& domains = c.scopes.domains;
  const Calibration<uint8_t> can = Calibrate(plan, domains, CompactTables<uint8_t>(n, f, c, model));
  // Probabilities are worked out only for possible records; otherwise they would sum to zero and
  // no share could be taken. The empty list is right here because the scalars were tested above.
  if (!Possible(plan, can, domains, {})) return Outcome::Impossible;
  const Calibration<double> prob = Calibrate(plan, domains, CompactTables<double>(n, f, c, model));
  for (int v : wanted) {
    const int k = c.compactOf[static_cast<size_t>(v)];
    // A variable left out of the compact network has one state, which is certain.
    if (k < 0)
      out.push_back({{1.0}, {1}});  // known
    else
      out.push_back({Marginal(plan, prob, k, domains), Marginal(plan, can, k, domains)});
  }
  return Outcome::Done;
}

// The network of the asked birds' parts of the pedigree (or of a neighbourhood).
Network PartsOf(const ColourPedigree& p, const ColourModel& model, const std::vector<int>& asked,
                const std::vector<int>& informative, const std::vector<bool>* within,
                const NetworkOptions& options, std::vector<int>& wanted) {
  Network n = Build(p, model, asked, informative, within, options);
  std::vector<int> vars;
  for (int b : asked) vars.push_back(n.variableOf[static_cast<size_t>(b)]);
  n = Restrict(n, PartsHolding(n, vars));
  // Restrict has renumbered the variables, so the numbers are looked up again; those in vars
  // belong to the network before it.
  wanted.clear();
  for (int b : asked) wanted.push_back(n.variableOf[static_cast<size_t>(b)]);
  return n;
}

}  // namespace

// Collects the mutant alleles the records mention as a bit mask per locus: allele 2 sets 1 << 2 =
// 4. A zero in the declared alleles means none and sets no bit.
MutantsSeen MutantsOfRecords(const ColourPedigree& pedigree, bool withDeclared) {
  MutantsSeen m{};
  for (const ColourBird& b : pedigree.birds) {
    if (b.coloured) AddMutantsShown(b.seen, m);
    if (!withDeclared) continue;
    for (const CarriedChromosome& c : b.carriedZ)
      for (int l = 0; l < kZLoci; ++l)
        if (c.put[static_cast<size_t>(l)])
          m[static_cast<size_t>(l)] |= 1u << c.put[static_cast<size_t>(l)];
    for (int l = kZLoci; l < kLoci; ++l)
      if (const uint8_t a = b.carried[static_cast<size_t>(l - kZLoci)])
        m[static_cast<size_t>(l)] |= 1u << a;
  }
  return m;
}

// Gives results for the asked birds in the order asked. Declared carriers are either evidence or
// something to check, never both, since evidence would confirm itself. A negative factor means the
// model's first one, and a cache passed in kept carries its plans over to later calls.
CarrierInference InferCarriers(const ColourPedigree& pedigree, const ColourModel& model,
                               const GeneticsSettings& settings, const std::vector<int>& asked,
                               const BirdNames& names, int factor, PlanCache* kept) {
  CarrierInference out;
  PlanCache own;
  PlanCache& plans = kept ? *kept : own;
  const bool useDeclared = settings.useDeclaredCarriers;
  const NetworkOptions options{false, useDeclared};
  const std::vector<int> informative = InformativeBirds(pedigree, model, useDeclared);
  // Declared carriers are checked where they are computed: their birds are asked too.
  std::vector<int> all = asked;
  std::vector<std::pair<int, Declaration>> declared;
  if (!useDeclared)
    for (size_t b = 0; b < pedigree.birds.size(); ++b)
      for (const Declaration& d : DeclarationsOf(pedigree.birds[b], model)) {
        declared.push_back({static_cast<int>(b), d});
        all.push_back(static_cast<int>(b));
      }
  // Sorted and without repeats: resultOf finds a bird's place by binary search, and results are
  // stored by that place.
  std::sort(all.begin(), all.end());
  all.erase(std::unique(all.begin(), all.end()), all.end());
  const int shown = factor >= 0 ? factor : model.Factors().front();
  // What each bird asked comes to: the factor shown, and every factor it declares.
  std::map<int, std::vector<int>> factorsOf;
  // A factor may be listed twice for a bird, as the one shown and as a declared one; the results
  // are kept in a map, so it only gets computed again.
  for (int b : all) factorsOf[b] = {shown};
  for (const auto& [b, d] : declared)
    factorsOf[b].insert(factorsOf[b].end(), d.factors.begin(), d.factors.end());
  // One slot per bird, made in advance, so that threads write to different slots and need no lock.
  std::vector<std::map<int, BirdCarrier>> result(all.size());
  const auto summarise = [&](size_t i, const Network& net, int variable, const Marginals& m) {
    // The birds in all got their entries in factorsOf above, so this lookup inserts nothing while
    // threads run it side by side.
    for (int f : factorsOf[all[i]]) result[i][f] = Summarise(model, net, variable, f, m.p, m.can);
  };

  std::vector<int> wanted;
  std::optional<Network> impossibleIn;
  {
    Network n = PartsOf(pedigree, model, all, informative, nullptr, options, wanted);
    std::vector<Marginals> marginals;
    const Outcome outcome = Solve(model, n, wanted, marginals, plans);
    if (outcome == Outcome::Done) {
      for (size_t i = 0; i < all.size(); ++i) summarise(i, n, wanted[i], marginals[i]);
    } else if (outcome == Outcome::Impossible) {
      // Kept so that the search for the culprit below runs on the same birds that failed.
      impossibleIn = std::move(n);
    } else {
      // Each bird exactly on its neighbourhood, as near as the bound lets it, the birds shared
      // out over the cores.
      out.approximate = true;
      std::atomic<size_t> next{0};
      // The smallest number of generations that any bird had to settle for, reported as the reach
      // of the whole answer.
      std::atomic<int> fewest{settings.generations};
      std::vector<int> wrong(all.size(), 0);
      const auto work = [&] {
        // A cache per thread, so the shared one is not touched while several of them plan.
        PlanCache mine;
        // Taking and raising the counter is one atomic step, so no two threads get the same bird.
        for (size_t i; (i = next++) < all.size();) {
          const int b = all[i];
          // Starts from the widest neighbourhood and narrows it by a generation until the tables
          // fit.
          for (int g = settings.generations; g >= 1; --g) {
            const std::vector<bool> near = Neighbourhood(pedigree, b, g);
            std::vector<int> inside, w;
            for (int k : informative)
              if (near[static_cast<size_t>(k)]) inside.push_back(k);
            const Network local = PartsOf(pedigree, model, {b}, inside, &near, options, w);
            std::vector<Marginals> m;
            const Outcome o = Solve(model, local, w, m, mine);
            // At one generation there is nothing narrower to try: a bird still too large leaves
            // the loop without a result, and so has no entry in out.birds.
            if (o == Outcome::TooLarge && g > 1) continue;
            // An atomic minimum: a failed exchange reloads seen, and the loop ends once the stored
            // value is no larger than g. Birds settled at 5 and 4 generations leave 4, in either
            // order.
            for (int seen = fewest.load(); g < seen && !fewest.compare_exchange_weak(seen, g);) {
            }
            // Remembers the width at which the records clashed, so that the same neighbourhood can
            // be rebuilt after the threads are done.
            if (o == Outcome::Impossible) wrong[i] = g;
            if (o == Outcome::Done) summarise(i, local, w.front(), m.front());
            break;
          }
        }
      };
      // Fewer than 64 birds stay on the calling thread. Otherwise up to 16 threads run;
      // hardware_concurrency may return 0, which the max turns into 1.
      const size_t threads =
          all.size() < 64 ? 1 : std::max(1u, std::min(16u, std::thread::hardware_concurrency()));
      std::vector<std::thread> pool;
      // Counts from 1 because the calling thread does a share of the work itself.
      for (size_t t = 1; t < threads; ++t) pool.emplace_back(work);
      work();
      // fewest, wrong and result may be read only after this.
      for (std::thread& t : pool) t.join();
      out.generations = fewest;
      // Reports the clash of the bird with the lowest pedigree index, so the message does not
      // depend on which thread finished first.
      for (size_t i = 0; i < all.size() && !impossibleIn; ++i)
        if (wrong[i]) {
          const std::vector<bool> near = Neighbourhood(pedigree, all[i], wrong[i]);
          std::vector<int> inside, w;
          for (int k : informative)
            if (near[static_cast<size_t>(k)]) inside.push_back(k);
          impossibleIn = PartsOf(pedigree, model, {all[i]}, inside, &near, options, w);
        }
    }
  }
  if (impossibleIn) {
    out.impossible = true;
    // The colours as factors: which one, dropped, lets the records be.
    std::vector<int> inTree;
    for (int b : impossibleIn->bird)
      if (b >= 0) inTree.push_back(b);
    // Limits the rebuilt network to the birds of the one that failed, so the explanation covers
    // the same records.
    std::vector<bool> within(pedigree.birds.size(), false);
    for (int b : inTree) within[static_cast<size_t>(b)] = true;
    std::vector<int> w;
    const Network full =
        PartsOf(pedigree, model, inTree, informative, &within, {true, useDeclared}, w);
    std::vector<int> named = Explain(model, full);
    if (named.empty()) named = FirstEmptiedFamily(model, full);
    out.problem = ImpossibleProblem(pedigree, model, named, names);
    // The problem goes out alone: birds and declared stay empty, as contradictory records give no
    // shares.
    return out;
  }
  // Only for birds in all; for another one the search would land on a neighbour or past the end.
  const auto resultOf = [&](int b) -> const std::map<int, BirdCarrier>& {
    return result[static_cast<size_t>(std::lower_bound(all.begin(), all.end(), b) - all.begin())];
  };
  for (int b : asked) {
    const auto& r = resultOf(b);
    if (const auto it = r.find(shown); it != r.end()) out.birds.push_back(it->second);
  }
  for (const auto& [b, d] : declared) {
    const auto& r = resultOf(b);
    const std::string bird = cp437::ToUtf8(names.Name(Bird(pedigree, b).key));
    for (int f : d.factors) {
      const auto it = r.find(f);
      if (it == r.end()) continue;
      // Birds not marked as hens, those of unknown sex included, are read from the cock's side.
      const CarrierSide& side = it->second.side[Bird(pedigree, b).sex == Sex::Hen ? 1 : 0];
      std::string told;
      // Reported when the records rule the factor out, or when its share is below a half: 0.3 is
      // told, 0.5 is not.
      if (!side.mayCarry)
        told = "declarado " + d.label + ", no puede serlo";
      else if (side.carries < 0.5)
        told = "declarado " + d.label + ", calculado " + ShareText(mpq_class(side.carries));
      else
        continue;
      // Names the factor when the label alone does not settle it, as with a chromosome that
      // declares two and fails in one.
      if (d.factors.size() > 1 || d.label != "/" + std::string(InfoOf(f).name))
        told += " (" + std::string(InfoOf(f).name) + ")";
      out.declared.push_back({ColourProblem::Declared,
                              InfoOf(f).command,
                              bird,
                              cp437::ToUtf8(Bird(pedigree, b).variety) + ": " + told,
                              {bird},
                              Bird(pedigree, b).key});
    }
  }
  return out;
}

// Gives the genotype distribution of a son and of a daughter of the two birds, as exact fractions
// indexed by model state. There is no fallback to a neighbourhood: if the tables would be too
// large, tooLarge is set and both lists stay empty.
YoungZygotes ZygotesOfPair(const ColourPedigree& pedigree, const ColourModel& model,
                           const GeneticsSettings& settings, int cock, int hen) {
  YoungZygotes out;
  const bool useDeclared = settings.useDeclaredCarriers;
  const std::vector<int> informative = InformativeBirds(pedigree, model, useDeclared);
  std::vector<int> wanted;
  Network n =
      PartsOf(pedigree, model, {cock, hen}, informative, nullptr, {false, useDeclared}, wanted);
  // wanted follows the order cock, hen. The young carry no evidence, so they leave the parents'
  // chances as they were, and both can sit in one network.
  const int son = AddYoung(n, model, Sex::Male, wanted[0], wanted[1]);
  const int daughter = AddYoung(n, model, Sex::Hen, wanted[0], wanted[1]);
  // Only now, with both young added: the scopes and domains are taken from the network as it
  // stands.
  const Factors f = ScopesOf(n);
  const Compact c = Compacted(n, f, {son, daughter});
  const EliminationPlan plan = PlanElimination(c.scopes, c.tieKey, kLargestTable);
  const auto& domains = c.scopes.domains;
  if (plan.largest > kLargestTable) {
    out.tooLarge = true;
    return out;
  }
  const Calibration<uint8_t> can = Calibrate(plan, domains, CompactTables<uint8_t>(n, f, c, model));
  // Settles possibility in Booleans first, because the calibration in fractions is far slower.
  if (!ScalarsPossible(n, f, c, model) || !Possible(plan, can, domains, {})) {
    out.impossible = true;
    return out;
  }
  const Calibration<mpq_class> exact =
      Calibrate(plan, domains, CompactTables<mpq_class>(n, f, c, model));
  for (auto [v, into] : {std::pair{son, &out.son}, std::pair{daughter, &out.daughter}}) {
    // One entry per state of the model; those that the young cannot have keep zero.
    into->assign(static_cast<size_t>(model.States()), 0);
    const int k = c.compactOf[static_cast<size_t>(v)];
    if (k < 0) {
      (*into)[static_cast<size_t>(n.states[static_cast<size_t>(v)].front())] = 1;
      continue;
    }
    const std::vector<mpq_class> m = Marginal(plan, exact, k, domains);
    // Moves from places in the domain back to model states: for a domain {3, 5}, m[0] goes to
    // entry 3 and m[1] to entry 5.
    for (size_t i = 0; i < m.size(); ++i)
      (*into)[static_cast<size_t>(n.states[static_cast<size_t>(v)][i])] = m[i];
  }
  return out;
}
