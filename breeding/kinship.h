// The one kinship engine: Wright's inbreeding and the kinship of two birds from the pedigree in
// the bird base. F comes from the ancestor-list method of Meuwissen and Luo, whose memory grows
// with the number of ancestors, or from a window of kinships when that costs less and fits; a
// column of kinships (one bird against every other) from the indirect method of Colleau.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/bird_base_reader.h"
#include "data/progress.h"

// A bird's pedigree as far as it is recorded (or to a number of generations): unknown parents
// (a blank key, or a key not in the base) are unrelated founders.
class Pedigree;

// How F of every bird is worked out; both give the same F to rounding. The ancestor lists cost
// each family's ancestors, which grows with the depth of the pedigree; the window keeps, a
// generation at a time, the kinships among the birds that still have young to come (full siblings
// together), which stays small on deep pedigrees of one population (a closed aviary, a line bred
// for centuries). Cheaper picks one by their cost, the window only when it fits its memory.
enum class InbreedingMethod { Cheaper, AncestorLists, Window };

// Wright's F of every bird of the base in one pass of the engine: each bird once, at the first
// record of its key (the one every look-up finds), in file order; a blank key is no bird. A bird
// recorded as its own ancestor, and every bird descending from one, has no F (loop), as it has
// none alone; the others are not held back by them. The work goes over threads threads (0: the
// machine's cores), with the same result whatever their number.
struct BirdInbreeding {
  size_t record;
  double f;
  bool loop;
};
// The same pass with what it learnt of the base's pedigree: each record's bird (the node of its
// key's first record; -1 for a blank key), each bird's record, parents (-1 unknown; cut for a bird
// on a loop or descending from one), generation and F.
struct BasePedigree {
  std::vector<int32_t> nodeOfRecord;
  std::vector<uint32_t> recordOfNode;
  std::vector<int32_t> sire, dam, generation;
  std::vector<double> f;
  std::vector<uint8_t> loop;
  bool stopped = false;  // the progress asked to stop: nothing else holds
  size_t Size() const { return recordOfNode.size(); }
};
// Progress is told and asked on the calling thread.
BasePedigree PedigreeOfEveryBird(const BirdBaseReader& base, unsigned threads = 0,
                                 InbreedingMethod method = InbreedingMethod::Cheaper,
                                 Progress* progress = nullptr);
std::vector<BirdInbreeding> InbreedingOfEveryBird(
    const BirdBaseReader& base, unsigned threads = 0,
    InbreedingMethod method = InbreedingMethod::Cheaper);

// D of a bird in Meuwissen and Luo's A = L D L': its Mendelian sampling variance, from its parents'
// F (-1 for an unknown parent).
inline double MendelianVariance(double sireF, double damF) {
  return 0.5 - (sireF + damF) / 4;
}

// "El pedigrí tiene un bucle: el pájaro 12AB-401 (2026) figura como antepasado de sí mismo."
// (code page 437), the bird as it is named.
std::string LoopText(const std::string& bird);

class Pedigree {
 public:
  // Reads the ancestors of the given keys from the base: a bird maxDepth generations above them
  // counts as a founder; a negative maxDepth takes the whole recorded pedigree. Then works out
  // every bird's F, over threads threads (0: the machine's cores). False, with the reason in
  // Spanish, when a bird is its own ancestor.
  // With the base's F kept (made from this base), the whole pedigree takes its F from there.
  bool Load(const BirdBaseReader& base, const std::vector<std::string>& keys, int maxDepth,
            std::string& error, unsigned threads = 0,
            InbreedingMethod method = InbreedingMethod::Cheaper,
            const BasePedigree* kept = nullptr);
  // The method the last Load took.
  InbreedingMethod MethodUsed() const { return used_; }
  // The node of a key loaded; -1 for one that is not in the base.
  int NodeOf(const std::string& key) const;
  // After a Load that found a loop: the key of the bird recorded as its own ancestor.
  const std::string& LoopKey() const { return loopKey_; }
  // The coefficient of kinship of two nodes (-1 is an unknown bird).
  double Kinship(int a, int b) const;
  // Wright's F of a node: the kinship of its parents.
  double Inbreeding(int node) const { return node < 0 ? 0 : inbreeding_[node]; }
  // The kinship of every node with node b, at once (index = node).
  std::vector<double> KinshipColumn(int b) const;
  // The generations of pedigree behind the given nodes that are known.
  int GenerationsUsed(const std::vector<int>& nodes) const;

  struct Contribution {
    int ancestor;
    double value;  // its part of the kinship, largest first
  };
  // The common ancestors through which two nodes are related, with their parts, which add up to
  // their kinship in this pedigree. Its work grows with the pairs of ancestors: callers load a
  // pedigree of a few generations for it.
  std::vector<Contribution> CommonAncestors(int a, int b) const;

  const std::string& KeyOf(int node) const { return keys_[node]; }
  const std::string& VarietyOf(int node) const { return varieties_[node]; }
  int Sire(int node) const { return node < 0 ? -1 : nodes_[node].sire; }
  int Dam(int node) const { return node < 0 ? -1 : nodes_[node].dam; }
  size_t Size() const { return nodes_.size(); }

 private:
  std::string loopKey_;
  InbreedingMethod used_ = InbreedingMethod::AncestorLists;
  struct Node {
    int sire = -1, dam = -1;
    int generation = 0;  // 1 + the larger generation of its parents; founders 0
    int depth = 0;       // the fewest generations between it and a bird asked for
  };
  friend BasePedigree PedigreeOfEveryBird(const BirdBaseReader&, unsigned, InbreedingMethod,
                                          Progress*);
  // Each node's generation; false, with the reason, when a bird is its own ancestor.
  bool WorkOutGenerations(std::string& error);
  // Of two different birds, the one that cannot be an ancestor of the other.
  int Younger(int a, int b) const;
  // False when progress asked to stop.
  bool WorkOutInbreeding(unsigned threads, InbreedingMethod method, Progress* progress = nullptr);
  // The two methods, over order_, filling inbreeding_ and mendelian_.
  bool InbreedingByAncestorLists(unsigned threads, Progress* progress);
  // The window's entries and kinships, a generation at a time (kinship.cpp).
  class Window;
  // F from the base's, each node's record given.
  void TakeKeptInbreeding(const BasePedigree& kept, const std::vector<size_t>& records);
  // The contributions of node's ancestors to its genes (L of A = L D L'), from the node up: the
  // birds a walk reached, in the order reached, with their values. A small table finds a bird's
  // place, so that a thread's scratch costs what its longest walk reaches, not the pedigree.
  class Scratch {
   public:
    std::vector<int> touched;   // the birds reached
    std::vector<double> value;  // of each, its contribution
    // Its place in touched, added (with a value of 0) when it is not there yet.
    size_t Place(int node, bool& added) {
      if (2 * (touched.size() + 1) > slots_.size()) Grow();
      for (size_t h = Hash(node);; h = (h + 1) & mask_) {
        const uint32_t at = slots_[h];
        if (at == 0) {
          slots_[h] = static_cast<uint32_t>(touched.size() + 1);
          touched.push_back(node);
          value.push_back(0);
          added = true;
          return touched.size() - 1;
        }
        if (touched[at - 1] == node) {
          added = false;
          return at - 1;
        }
      }
    }
    // Its value; 0 for a bird not reached.
    double Of(int node) const;
    void Clear();
    size_t longest = 0;  // the most birds a walk of this scratch reached
    struct Reached {
      int node;
      uint32_t place;
    };
    std::vector<std::vector<Reached>> byGeneration;  // to hand on, by generation

   private:
    size_t Hash(int node) const { return (static_cast<uint32_t>(node) * 0x9E3779B1u) >> shift_; }
    void Grow();
    std::vector<uint32_t> slots_;  // place + 1; 0 is free
    size_t mask_ = 0;
    int shift_ = 32;
  };
  // The nodes' parents and generations again, packed: the walks read nothing else.
  struct Links {
    int sire, dam, generation;
  };
  // Over links: the pedigree's own, or the same renumbered in the order of the walks.
  static void GeneContributions(int node, const std::vector<Links>& links, Scratch& s);

  std::vector<Node> nodes_;
  std::vector<std::string> keys_, varieties_;   // of a pedigree loaded for birds asked for
  std::unordered_map<std::string, int> index_;  // key -> node
  std::vector<double> inbreeding_;              // F of each node
  std::vector<double> mendelian_;               // D of each node: its Mendelian sampling variance
  std::vector<int> order_;                      // the nodes, parents before their young
  std::vector<Links> links_;
};
