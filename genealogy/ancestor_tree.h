// The ancestors of a bird over three generations, numbered like a heap: node 1 is the bird, the
// father of node k is node 2k and its mother node 2k + 1.
#pragma once

#include <array>
#include <string>

#include "data/bird_base_reader.h"
#include "data/bird_record.h"

struct AncestorTree {
  std::array<std::string, 16> AncestorKeys;  // 1 to 15; empty where the collection did not get
  std::array<BirdRecord, 16> AncestorNodes;  // 1 to 15; all blanks where a key is not in the base
  // A bird met again among its own ancestors in the tree, the pedigree being a loop; empty when
  // the tree is sound.
  std::string CycleKey;
};

// Finds the bird by its search key and collects its ancestors to the great-grandparents. False
// when the bird is not in the base (the tables are then cleared).
bool CollectAncestors(const BirdBaseReader& base, const std::string& searchKey, AncestorTree& tree);

// A node has data when its variety's first character is not a blank.
bool HasData(const BirdRecord& node);
