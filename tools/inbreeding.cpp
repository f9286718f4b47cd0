#include "tools/inbreeding.h"

#include <algorithm>
#include <queue>
#include <unordered_map>

#include "data/text_field.h"
#include "text/cp437.h"

bool Pedigree::Load(const BirdBaseReader& base, const std::vector<std::string>& keys, int maxDepth,
                    std::string& error) {
  nodes_.clear();
  index_.clear();
  memo_.clear();
  // Breadth first from the birds asked for, so that each bird gets its fewest generations.
  // The parents' keys wait beside the queue, so that each bird is looked up once.
  std::queue<std::pair<int, std::pair<std::string, std::string>>> pending;
  const auto add = [&](const std::string& key, int depth) -> int {
    const std::string k = TrimRight(key);
    if (k.empty()) return -1;
    auto it = index_.find(k);
    if (it != index_.end()) return it->second;
    const auto record = base.Find(k);
    if (!record) return -1;
    const int id = static_cast<int>(nodes_.size());
    nodes_.push_back({k, Trimmed(record->variety), -1, -1, 0, depth});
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
          error = Tx("El pedigrí tiene un bucle: el pájaro ") + nodes_[parent].key +
                  Tx(" figura como antepasado de sí mismo.");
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

double Pedigree::Kinship(int a, int b) {
  if (a < 0 || b < 0) return 0;
  if (a > b) std::swap(a, b);
  const uint64_t pair = static_cast<uint64_t>(a) << 32 | static_cast<uint32_t>(b);
  if (auto it = memo_.find(pair); it != memo_.end()) return it->second;
  double value;
  if (a == b) {
    value = (1 + Kinship(nodes_[a].sire, nodes_[a].dam)) / 2;
  } else {
    const int young = Younger(a, b), old = young == a ? b : a;
    value = (Kinship(nodes_[young].sire, old) + Kinship(nodes_[young].dam, old)) / 2;
  }
  memo_.emplace(pair, value);
  return value;
}

double Pedigree::Inbreeding(int node) {
  return node < 0 ? 0 : Kinship(nodes_[node].sire, nodes_[node].dam);
}

int Pedigree::GenerationsUsed(const std::vector<int>& from) const {
  int most = 0;
  for (int node : from)
    if (node >= 0) most = std::max(most, nodes_[node].generation);
  return most;
}

std::vector<Pedigree::Contribution> Pedigree::CommonAncestors(int a, int b) {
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
    return l.value != r.value ? l.value > r.value : nodes_[l.ancestor].key < nodes_[r.ancestor].key;
  });
  return out;
}
