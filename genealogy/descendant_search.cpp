/*
 * Looks the bird up and sorts its children into years by the last four characters of their keys,
 * keeping those in the range; a bird not found gives an empty result.
 */
#include "genealogy/descendant_search.h"

#include "data/text_field.h"

Descendants FindDescendants(const BirdBaseReader& base, const std::string& searchKey,
                            long firstYear, long lastYear) {
  Descendants out;
  out.bird = base.Find(searchKey);
  if (!out.bird) return out;
  for (const BirdRecord* child : base.ChildrenOf(Trimmed(out.bird->birdKey))) {
    const std::string key = Trimmed(child->birdKey);
    // On a shorter key size() - 4 would wrap round and substr would throw.
    if (key.size() < 4) continue;
    const std::string tail = key.substr(key.size() - 4);
    // Four digits that are a year's own digits: "0998" is no year's.
    if (tail[0] < '1' || tail[0] > '9') continue;
    bool digits = true;
    for (char c : tail) digits &= c >= '0' && c <= '9';
    if (!digits) continue;
    // Four digits, the first not zero: stol cannot fail, and the year is 1000 to 9999.
    const long year = std::stol(tail);
    if (year >= firstYear && year <= lastYear) out.byYear[year].push_back(child);
  }
  return out;
}
