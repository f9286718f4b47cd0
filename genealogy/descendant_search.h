// The children of a bird, season by season, found in one pass over the bird base.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/bird_base_reader.h"

struct Descendants {
  std::optional<BirdRecord> bird;  // none when the key is not in the base
  // The children born in each year of the range that has any, in the order of the base.
  std::map<long, std::vector<const BirdRecord*>> byYear;
};

// A child of the bird in year A: a record whose father or mother key is the bird's key and whose
// key (without trailing blanks) ends in the four digits of A.
Descendants FindDescendants(const BirdBaseReader& base, const std::string& searchKey,
                            long firstYear, long lastYear);
