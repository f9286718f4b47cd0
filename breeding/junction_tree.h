// Exact inference over discrete variables by a junction tree: an elimination order by min-fill,
// the clique tree it gives, and one calibration (collect, then distribute) in any number system
// that adds and multiplies: doubles with normalised messages, exact rationals, or Booleans (OR
// and AND: which states are possible at all). Every marginal comes from a clique.
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

// The variables, their domains, and the factors' scopes (each sorted, variables once).
struct FactorScopes {
  std::vector<int> domains;
  std::vector<std::vector<int>> scopes;
};

struct EliminationPlan {
  std::vector<std::vector<int>> cliques;  // each sorted
  std::vector<int> parent;                // clique tree (a forest): the parent clique, or -1
  std::vector<int> up;                    // cliques children first: the collect order
  std::vector<int> home;                  // each factor's clique; -1 for a constant
  std::vector<int> cliqueOf;              // a clique holding each variable
  double largest = 0;                     // entries of the largest clique table
};

// The plan: variables eliminated by least fill-in, ties by fewer states, then by tieKey (a
// variable's rank, lower first). limit: the planning gives up once a clique would pass it (the
// plan is then returned with largest above the limit and nothing else).
EliminationPlan PlanElimination(const FactorScopes& graph, const std::vector<long>& tieKey,
                                double limit);

// Plans already made, for networks of the same shape (several models of one pedigree often are).
class PlanCache {
 public:
  const EliminationPlan& Plan(const FactorScopes& graph, const std::vector<long>& tieKey,
                              double limit);

 private:
  struct Entry {
    std::vector<int> domains;
    std::vector<std::vector<int>> scopes;
    std::vector<long> tieKey;
    double limit;
    EliminationPlan plan;
  };
  std::deque<Entry> entries_;  // references to plans stay good
  std::unordered_multimap<size_t, size_t> byHash_;
};

// A table over sorted variables, row-major (the last variable fastest).
template <typename Num>
struct Table {
  std::vector<int> vars;
  std::vector<Num> values;
};

// The number systems.
template <typename Num>
struct Arith;
template <>
struct Arith<double> {
  static double Zero() { return 0; }
  static double One() { return 1; }
  static void Add(double& a, const double& b) { a += b; }
  static void Mul(double& a, const double& b) { a *= b; }
  static bool IsZero(const double& a) { return a == 0; }
  static void Normalise(std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    if (sum > 0)
      for (double& x : v) x /= sum;
  }
};
// Possibility: 1 where a state can be, 0 where it cannot (OR adds, AND multiplies).
template <>
struct Arith<uint8_t> {
  static uint8_t Zero() { return 0; }
  static uint8_t One() { return 1; }
  static void Add(uint8_t& a, const uint8_t& b) { a = a | b; }
  static void Mul(uint8_t& a, const uint8_t& b) { a = a & b; }
  static bool IsZero(const uint8_t& a) { return a == 0; }
  static void Normalise(std::vector<uint8_t>&) {}
};
template <>
struct Arith<mpq_class> {
  static mpq_class Zero() { return 0; }
  static mpq_class One() { return 1; }
  static void Add(mpq_class& a, const mpq_class& b) { a += b; }
  static void Mul(mpq_class& a, const mpq_class& b) { a *= b; }
  static bool IsZero(const mpq_class& a) { return sgn(a) == 0; }
  static void Normalise(std::vector<mpq_class>& v) {
    mpq_class sum = 0;
    for (const mpq_class& x : v) sum += x;
    if (sgn(sum) != 0)
      for (mpq_class& x : v) x /= sum;
  }
};

namespace junction_detail {

// For each variable of vars, its stride in a table over sub (a subset of vars): 0 when absent.
std::vector<size_t> SubStrides(const std::vector<int>& vars, const std::vector<int>& sub,
                               const std::vector<int>& domains);
size_t TableSize(const std::vector<int>& vars, const std::vector<int>& domains);

// Calls f(index, subIndex) for every entry of a table over vars, in order.
template <typename F>
void ForEachEntry(const std::vector<int>& vars, const std::vector<int>& domains,
                  const std::vector<size_t>& strides, F&& f) {
  const size_t n = vars.size();
  const size_t size = TableSize(vars, domains);
  std::vector<int> counter(n, 0);
  size_t sub = 0;
  for (size_t i = 0; i < size; ++i) {
    f(i, sub);
    for (size_t k = n; k-- > 0;) {
      if (++counter[k] < domains[vars[k]]) {
        sub += strides[k];
        break;
      }
      counter[k] = 0;
      sub -= strides[k] * static_cast<size_t>(domains[vars[k]] - 1);
    }
  }
}

}  // namespace junction_detail

// table *= factor, the factor's variables a subset of the table's.
template <typename Num>
void MultiplyInto(Table<Num>& table, const Table<Num>& factor, const std::vector<int>& domains) {
  const auto strides = junction_detail::SubStrides(table.vars, factor.vars, domains);
  junction_detail::ForEachEntry(table.vars, domains, strides, [&](size_t i, size_t s) {
    Num& v = table.values[i];
    Arith<Num>::Mul(v, factor.values[s]);
  });
}

// The table summed down to vars (a subset of its variables).
template <typename Num>
Table<Num> SumDown(const Table<Num>& table, const std::vector<int>& vars,
                   const std::vector<int>& domains) {
  Table<Num> out{vars,
                 std::vector<Num>(junction_detail::TableSize(vars, domains), Arith<Num>::Zero())};
  const auto strides = junction_detail::SubStrides(table.vars, vars, domains);
  junction_detail::ForEachEntry(table.vars, domains, strides, [&](size_t i, size_t s) {
    if (!Arith<Num>::IsZero(table.values[i])) Arith<Num>::Add(out.values[s], table.values[i]);
  });
  return out;
}

// The calibrated tree: every message both ways, and each clique's potential (its factors).
template <typename Num>
struct Calibration {
  std::vector<Table<Num>> potential;  // per clique: the product of its home factors
  std::vector<Table<Num>> upward;     // per clique: its message to its parent
  std::vector<Table<Num>> downward;   // per clique: its parent's message to it
  std::vector<std::vector<int>> children;
};

namespace junction_detail {

std::vector<int> Separator(const std::vector<int>& a, const std::vector<int>& b);

}  // namespace junction_detail

// One collect and one distribute pass. factors[k] is over graph.scopes[k]; skip[k] leaves a
// factor out of its clique (nullptr: none left out).
template <typename Num>
Calibration<Num> Calibrate(const EliminationPlan& plan, const std::vector<int>& domains,
                           const std::vector<Table<Num>>& factors,
                           const std::vector<bool>* skip = nullptr) {
  using namespace junction_detail;
  const size_t n = plan.cliques.size();
  Calibration<Num> c;
  c.potential.resize(n);
  c.upward.resize(n);
  c.downward.resize(n);
  c.children.assign(n, {});
  for (size_t i = 0; i < n; ++i) {
    c.potential[i].vars = plan.cliques[i];
    c.potential[i].values.assign(TableSize(plan.cliques[i], domains), Arith<Num>::One());
    if (plan.parent[i] >= 0) c.children[static_cast<size_t>(plan.parent[i])].push_back(int(i));
  }
  for (size_t k = 0; k < factors.size(); ++k)
    if (plan.home[k] >= 0 && (!skip || !(*skip)[k]))
      MultiplyInto(c.potential[static_cast<size_t>(plan.home[k])], factors[k], domains);
  // Collect: each clique's message to its parent, children first.
  for (int i : plan.up) {
    const int p = plan.parent[static_cast<size_t>(i)];
    if (p < 0) continue;
    Table<Num> t = c.potential[static_cast<size_t>(i)];
    for (int k : c.children[static_cast<size_t>(i)])
      MultiplyInto(t, c.upward[static_cast<size_t>(k)], domains);
    c.upward[static_cast<size_t>(i)] = SumDown(
        t, Separator(plan.cliques[static_cast<size_t>(i)], plan.cliques[static_cast<size_t>(p)]),
        domains);
    Arith<Num>::Normalise(c.upward[static_cast<size_t>(i)].values);
  }
  // Distribute: each clique's message to each child, parents first.
  for (auto it = plan.up.rbegin(); it != plan.up.rend(); ++it) {
    const size_t i = static_cast<size_t>(*it);
    for (int k : c.children[i]) {
      Table<Num> t = c.potential[i];
      if (plan.parent[i] >= 0) MultiplyInto(t, c.downward[i], domains);
      for (int other : c.children[i])
        if (other != k) MultiplyInto(t, c.upward[static_cast<size_t>(other)], domains);
      c.downward[static_cast<size_t>(k)] =
          SumDown(t, Separator(plan.cliques[static_cast<size_t>(k)], plan.cliques[i]), domains);
      Arith<Num>::Normalise(c.downward[static_cast<size_t>(k)].values);
    }
  }
  return c;
}

// A clique's belief: its potential (or the one given) times every message into it.
template <typename Num>
Table<Num> Belief(const EliminationPlan& plan, const Calibration<Num>& c, int clique,
                  const std::vector<int>& domains, const Table<Num>* potential = nullptr) {
  const size_t i = static_cast<size_t>(clique);
  Table<Num> t = potential ? *potential : c.potential[i];
  if (plan.parent[i] >= 0) MultiplyInto(t, c.downward[i], domains);
  for (int k : c.children[i]) MultiplyInto(t, c.upward[static_cast<size_t>(k)], domains);
  return t;
}

// The marginal of a variable, normalised (all zero when its tree holds no possibility).
template <typename Num>
std::vector<Num> Marginal(const EliminationPlan& plan, const Calibration<Num>& c, int variable,
                          const std::vector<int>& domains) {
  const Table<Num> belief = Belief(plan, c, plan.cliqueOf[static_cast<size_t>(variable)], domains);
  Table<Num> m = SumDown(belief, {variable}, domains);
  Arith<Num>::Normalise(m.values);
  return m.values;
}
