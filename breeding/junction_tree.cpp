/*
 * Plans the junction tree that the header's templates calibrate, and gives them their table
 * strides and separators. PlanElimination makes neighbours of the variables that share a scope,
 * then removes the variable of least score time after time, joining its remaining neighbours, and
 * turns each removal into a clique. The adjacency lists must stay sorted and symmetric, since the
 * binary searches and set intersections rely on it. PlanCache keeps each plan under its graph, tie
 * keys and limit.
 */
#include "breeding/junction_tree.h"

#include <algorithm>
#include <queue>
#include <set>
#include <tuple>

namespace junction_detail {

size_t TableSize(const std::vector<int>& vars, const std::vector<int>& domains) {
  size_t size = 1;
  for (int v : vars) size *= static_cast<size_t>(domains[static_cast<size_t>(v)]);
  return size;
}

// Both lists must be sorted and sub lie within vars, or lower_bound lands on another variable's
// place. With vars {1, 4, 7}, sub {4, 7}, 3 states for 4 and 2 for 7, the strides are {0, 2, 1}.
std::vector<size_t> SubStrides(const std::vector<int>& vars, const std::vector<int>& sub,
                               const std::vector<int>& domains) {
  std::vector<size_t> strides(vars.size(), 0);
  size_t stride = 1;
  for (size_t k = sub.size(); k-- > 0;) {
    const auto at = std::lower_bound(vars.begin(), vars.end(), sub[k]);
    strides[static_cast<size_t>(at - vars.begin())] = stride;
    stride *= static_cast<size_t>(domains[static_cast<size_t>(sub[k])]);
  }
  return strides;
}

std::vector<int> Separator(const std::vector<int>& a, const std::vector<int>& b) {
  std::vector<int> out;
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}

}  // namespace junction_detail

namespace {

bool Adjacent(const std::vector<std::vector<int>>& adj, int a, int b) {
  const auto& list = adj[static_cast<size_t>(a)];
  return std::binary_search(list.begin(), list.end(), b);
}

// Enters b in a's list only; callers also make the call the other way round.
void Connect(std::vector<std::vector<int>>& adj, int a, int b) {
  auto& list = adj[static_cast<size_t>(a)];
  const auto at = std::lower_bound(list.begin(), list.end(), b);
  if (at == list.end() || *at != b) list.insert(at, b);
}

// The pairs of v's neighbours not yet adjacent: the edges among them counted through a mark of
// v's neighbourhood (mark is all zero on entry and left so).
long FillIn(const std::vector<std::vector<int>>& adj, int v, std::vector<uint8_t>& mark) {
  const auto& n = adj[static_cast<size_t>(v)];
  for (int a : n) mark[static_cast<size_t>(a)] = 1;
  long twice = 0;  // each edge among the neighbours, from both ends
  for (int a : n)
    for (int b : adj[static_cast<size_t>(a)]) twice += mark[static_cast<size_t>(b)];
  for (int a : n) mark[static_cast<size_t>(a)] = 0;
  // Four neighbours with two edges among them make 6 pairs and a twice of 4, so the fill is 4.
  const long d = static_cast<long>(n.size());
  return d * (d - 1) / 2 - twice / 2;
}

}  // namespace

EliminationPlan PlanElimination(const FactorScopes& graph, const std::vector<long>& tieKey,
                                double limit) {
  const size_t n = graph.domains.size();
  std::vector<std::vector<int>> adj(n);
  for (const auto& scope : graph.scopes)
    for (int a : scope)
      for (int b : scope)
        if (a != b) Connect(adj, a, b);
  // The least score first: fill, states, key, variable. Entries left behind by a new score are
  // passed over when they come up.
  using Score = std::tuple<long, int, long, int>;
  std::priority_queue<Score, std::vector<Score>, std::greater<Score>> queue;
  std::vector<Score> score(n);
  std::vector<uint8_t> mark(n, 0), gone(n, 0);
  for (size_t v = 0; v < n; ++v) {
    // The variable's number comes last, so two variables never tie and the same input gives the
    // same plan.
    score[v] = {FillIn(adj, int(v), mark), graph.domains[v], tieKey[v], int(v)};
    queue.push(score[v]);
  }
  EliminationPlan plan;
  std::vector<int> order, position(n, -1);
  std::vector<std::vector<int>> neighbours(n);  // each variable's neighbours when eliminated
  while (!queue.empty()) {
    const Score top = queue.top();
    queue.pop();
    const int v = std::get<3>(top);
    // A fill that changes and later comes back leaves two equal entries for one variable, so gone
    // is needed besides the comparison of scores.
    if (gone[static_cast<size_t>(v)] || top != score[static_cast<size_t>(v)]) continue;
    gone[static_cast<size_t>(v)] = 1;
    std::vector<int> near = adj[static_cast<size_t>(v)];
    // The size of v's clique table, in double so that a huge product passes the limit instead of
    // wrapping round. A size equal to the limit is accepted.
    double size = graph.domains[static_cast<size_t>(v)];
    for (int u : near) size *= graph.domains[static_cast<size_t>(u)];
    plan.largest = std::max(plan.largest, size);
    if (size > limit) return plan;
    position[static_cast<size_t>(v)] = static_cast<int>(order.size());
    order.push_back(v);
    neighbours[static_cast<size_t>(v)] = near;
    for (int u : near) {
      auto& list = adj[static_cast<size_t>(u)];
      list.erase(std::lower_bound(list.begin(), list.end(), v));
    }
    std::vector<std::pair<int, int>> added;
    for (size_t i = 0; i < near.size(); ++i)
      for (size_t j = i + 1; j < near.size(); ++j)
        if (!Adjacent(adj, near[i], near[j])) {
          Connect(adj, near[i], near[j]);
          Connect(adj, near[j], near[i]);
          added.push_back({near[i], near[j]});
        }
    adj[static_cast<size_t>(v)].clear();
    const auto rescore = [&](int u, long fill) {
      const size_t k = static_cast<size_t>(u);
      if (std::get<0>(score[k]) == fill) return;
      std::get<0>(score[k]) = fill;
      queue.push(score[k]);
    };
    // A vertex beside both ends of a new edge has one pair fewer to fill; the neighbours, whose
    // own neighbours changed, are counted again.
    for (const auto& [a, b] : added) {
      const auto& na = adj[static_cast<size_t>(a)];
      const auto& nb = adj[static_cast<size_t>(b)];
      std::vector<int> common;
      std::set_intersection(na.begin(), na.end(), nb.begin(), nb.end(), std::back_inserter(common));
      // Each new edge takes one from the fill of such a vertex: beside a, b and c, with a-b and
      // a-c added, it drops by 2. Members of near are skipped because they also lost v, and are
      // recounted below.
      for (int w : common)
        if (!std::binary_search(near.begin(), near.end(), w))
          rescore(w, std::get<0>(score[static_cast<size_t>(w)]) - 1);
    }
    for (int u : near) rescore(u, FillIn(adj, u, mark));
  }
  // One clique per variable eliminated, its parent the clique of the first of its neighbours
  // eliminated after it.
  plan.cliques.resize(n);
  plan.parent.assign(n, -1);
  plan.cliqueOf.resize(n);
  for (size_t v = 0; v < n; ++v) {
    std::vector<int> c = neighbours[v];
    c.push_back(int(v));
    std::sort(c.begin(), c.end());
    plan.cliques[v] = c;
    plan.cliqueOf[v] = int(v);
    // Eliminating v joined all its neighbours, so the clique of the first to go next holds the
    // others too, and the separator is the whole of neighbours[v]. No neighbours left means a
    // root, with parent -1.
    int first = -1;
    for (int u : neighbours[v])
      if (first < 0 || position[static_cast<size_t>(u)] < position[static_cast<size_t>(first)])
        first = u;
    plan.parent[v] = first;
  }
  // A parent is eliminated after its child, so the elimination order already puts children first.
  plan.up = order;
  plan.home.assign(graph.scopes.size(), -1);
  for (size_t k = 0; k < graph.scopes.size(); ++k) {
    if (graph.scopes[k].empty()) continue;  // a constant: in no clique
    // When the first variable of a scope is eliminated the others are still its neighbours, so its
    // clique holds the whole scope. Scopes {0, 1} and {1, 2}, with equal domains and keys,
    // eliminate 0, 1, 2: the cliques are {0, 1}, {1, 2} and {2}, and the homes 0 and 1.
    int first = graph.scopes[k].front();
    for (int u : graph.scopes[k])
      if (position[static_cast<size_t>(u)] < position[static_cast<size_t>(first)]) first = u;
    plan.home[k] = first;
  }
  return plan;
}

const EliminationPlan& PlanCache::Plan(const FactorScopes& graph, const std::vector<long>& tieKey,
                                       double limit) {
  // The hash only narrows the search; the full comparison below decides. The limit belongs to the
  // key because a plan given up under a low limit, which is kept as well, may succeed under a
  // higher one.
  size_t hash = std::hash<double>()(limit);
  const auto mix = [&](size_t x) { hash ^= x + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2); };
  for (int d : graph.domains) mix(static_cast<size_t>(d));
  for (long k : tieKey) mix(static_cast<size_t>(k));
  for (const auto& scope : graph.scopes) {
    // The size marks where a scope ends, so {1, 2}, {3} and {1}, {2, 3} feed the hash different
    // sequences.
    mix(scope.size());
    for (int v : scope) mix(static_cast<size_t>(v));
  }
  const auto [first, last] = byHash_.equal_range(hash);
  for (auto it = first; it != last; ++it) {
    const Entry& e = entries_[it->second];
    if (e.limit == limit && e.domains == graph.domains && e.tieKey == tieKey &&
        e.scopes == graph.scopes)
      return e.plan;
  }
  byHash_.emplace(hash, entries_.size());
  entries_.push_back(
      {graph.domains, graph.scopes, tieKey, limit, PlanElimination(graph, tieKey, limit)});
  return entries_.back().plan;
}
