#include "genealogy/ancestor_tree.h"

#include <cstring>

#include "data/text_field.h"

namespace {

// The parents of node k as far as the great-grandparents; nodes 8 to 15 are looked up but their
// parents not recorded.
void Collect(const BirdBaseReader& base, AncestorTree& tree, int k) {
  const auto found = base.Find(tree.AncestorKeys[k]);
  if (!found || k > 7) return;
  tree.AncestorKeys[2 * k] = Trimmed(found->fatherKey);
  Collect(base, tree, 2 * k);
  tree.AncestorKeys[2 * k + 1] = Trimmed(found->motherKey);
  Collect(base, tree, 2 * k + 1);
}

}  // namespace

bool CollectAncestors(const BirdBaseReader& base, const std::string& searchKey,
                      AncestorTree& tree) {
  for (int i = 0; i < 16; ++i) {
    tree.AncestorKeys[i].clear();
    std::memset(&tree.AncestorNodes[i], ' ', sizeof(BirdRecord));
  }
  tree.AncestorKeys[1] = searchKey;
  const auto bird = base.Find(searchKey);
  if (!bird) return false;
  tree.AncestorKeys[2] = Trimmed(bird->fatherKey);
  tree.AncestorKeys[3] = Trimmed(bird->motherKey);
  Collect(base, tree, 2);
  Collect(base, tree, 3);
  for (int i = 1; i <= 15; ++i) {
    if (tree.AncestorKeys[i].empty()) continue;
    if (const auto node = base.Find(tree.AncestorKeys[i])) tree.AncestorNodes[i] = *node;
  }
  // A node whose key is also one of its descendants' in the tree closes a loop.
  tree.CycleKey.clear();
  for (int i = 2; i <= 15 && tree.CycleKey.empty(); ++i)
    for (int d = i / 2; d >= 1 && !tree.AncestorKeys[i].empty(); d /= 2)
      if (tree.AncestorKeys[d] == tree.AncestorKeys[i]) {
        tree.CycleKey = tree.AncestorKeys[i];
        break;
      }
  return true;
}

bool HasData(const BirdRecord& node) {
  return node.variety[0] != ' ';
}
