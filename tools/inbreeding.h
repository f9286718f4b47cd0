// Wright's inbreeding coefficient from the pedigree in the bird base, by the recursive kinship
// method with memoisation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/bird_base_reader.h"

// A bird's pedigree as far as it is recorded (or to a number of generations): unknown parents
// (a blank key, or a key not in the base) are unrelated founders.
class Pedigree {
 public:
  // Reads the ancestors of the given keys from the base: a bird maxDepth generations above them
  // counts as a founder; a negative maxDepth takes the whole recorded pedigree. False, with the
  // reason in Spanish, when a bird is its own ancestor.
  bool Load(const BirdBaseReader& base, const std::vector<std::string>& keys, int maxDepth,
            std::string& error);
  // The node of a key loaded; -1 for one that is not in the base.
  int NodeOf(const std::string& key) const;
  // The coefficient of kinship of two nodes (-1 is an unknown bird).
  double Kinship(int a, int b);
  // Wright's F of a node: the kinship of its parents.
  double Inbreeding(int node);
  // The generations of pedigree behind the given nodes that are known.
  int GenerationsUsed(const std::vector<int>& nodes) const;

  struct Contribution {
    int ancestor;
    double value;  // its part of the kinship, largest first
  };
  // The common ancestors through which two nodes are related, with their parts, which add up to
  // their kinship.
  std::vector<Contribution> CommonAncestors(int a, int b);

  const std::string& KeyOf(int node) const { return nodes_[node].key; }
  const std::string& VarietyOf(int node) const { return nodes_[node].variety; }
  int Sire(int node) const { return node < 0 ? -1 : nodes_[node].sire; }
  int Dam(int node) const { return node < 0 ? -1 : nodes_[node].dam; }
  size_t Size() const { return nodes_.size(); }

 private:
  struct Node {
    std::string key, variety;
    int sire = -1, dam = -1;
    int generation = 0;  // 1 + the larger generation of its parents; founders 0
    int depth = 0;       // the fewest generations between it and a bird asked for
  };
  // Of two different birds, the one that cannot be an ancestor of the other.
  int Younger(int a, int b) const;

  std::vector<Node> nodes_;
  std::unordered_map<std::string, int> index_;  // key -> node
  std::unordered_map<uint64_t, double> memo_;   // (smaller node, larger node) -> kinship
};
