#include "breeding/junction_tree.h"

#include <algorithm>
#include <set>
#include <tuple>

namespace junction_detail {

size_t TableSize(const std::vector<int>& vars, const std::vector<int>& domains) {
  size_t size = 1;
  for (int v : vars) size *= static_cast<size_t>(domains[static_cast<size_t>(v)]);
  return size;
}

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

void Connect(std::vector<std::vector<int>>& adj, int a, int b) {
  auto& list = adj[static_cast<size_t>(a)];
  const auto at = std::lower_bound(list.begin(), list.end(), b);
  if (at == list.end() || *at != b) list.insert(at, b);
}

long FillIn(const std::vector<std::vector<int>>& adj, int v) {
  const auto& n = adj[static_cast<size_t>(v)];
  long fill = 0;
  for (size_t i = 0; i < n.size(); ++i)
    for (size_t j = i + 1; j < n.size(); ++j)
      if (!Adjacent(adj, n[i], n[j])) ++fill;
  return fill;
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
  using Score = std::tuple<long, int, long, int>;  // fill, states, key, variable
  std::set<Score> queue;
  std::vector<Score> score(n);
  for (size_t v = 0; v < n; ++v) {
    score[v] = {FillIn(adj, int(v)), graph.domains[v], tieKey[v], int(v)};
    queue.insert(score[v]);
  }
  EliminationPlan plan;
  std::vector<int> order, position(n, -1);
  std::vector<std::vector<int>> neighbours(n);  // each variable's neighbours when eliminated
  while (!queue.empty()) {
    const int v = std::get<3>(*queue.begin());
    queue.erase(queue.begin());
    std::vector<int> near = adj[static_cast<size_t>(v)];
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
    for (size_t i = 0; i < near.size(); ++i)
      for (size_t j = i + 1; j < near.size(); ++j)
        if (!Adjacent(adj, near[i], near[j])) {
          Connect(adj, near[i], near[j]);
          Connect(adj, near[j], near[i]);
        }
    adj[static_cast<size_t>(v)].clear();
    // The fill-in changes for the neighbours and for theirs.
    std::vector<int> touched = near;
    for (int u : near)
      touched.insert(touched.end(), adj[static_cast<size_t>(u)].begin(),
                     adj[static_cast<size_t>(u)].end());
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    for (int u : touched) {
      const size_t k = static_cast<size_t>(u);
      queue.erase(score[k]);
      std::get<0>(score[k]) = FillIn(adj, u);
      queue.insert(score[k]);
    }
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
    int first = -1;
    for (int u : neighbours[v])
      if (first < 0 || position[static_cast<size_t>(u)] < position[static_cast<size_t>(first)])
        first = u;
    plan.parent[v] = first;
  }
  plan.up = order;
  plan.home.resize(graph.scopes.size());
  for (size_t k = 0; k < graph.scopes.size(); ++k) {
    int first = graph.scopes[k].front();
    for (int u : graph.scopes[k])
      if (position[static_cast<size_t>(u)] < position[static_cast<size_t>(first)]) first = u;
    plan.home[k] = first;
  }
  return plan;
}
