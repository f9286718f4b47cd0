/*
 * Finds a parent's origin and variety from its ring, the first in the breeder file and the second
 * in the bird base. An empty string stands for nothing found.
 */
#include "pairs/card_lookups.h"

#include "data/bird_base.h"
#include "data/breeder_file.h"
#include "data/text_field.h"

std::string FindBreederByRing(const std::filesystem::path& dir, std::string_view ring) {
  if (ring.size() < 4) return {};
  size_t dash = ring.substr(0, 10).find('-');
  // Both "ab12-034" and "ab12034" give "AB12": the part before the dash, or else the first four
  // characters.
  std::string prefix =
      ToUpper(dash != std::string_view::npos ? ring.substr(0, dash) : ring.substr(0, 4));
  std::vector<BreederRecord> all;
  std::string error;
  if (!ReadAllBreeders(dir, all, error)) return {};
  for (const BreederRecord& b : all) {
    if (ToUpper(Trimmed(b.breederNumber)) == prefix)
      return Trimmed(b.name) + " " + Trimmed(b.surnames);
  }
  return {};
}

std::string FindVarietyOfBird(const BirdBaseReader& base, std::string_view ring,
                              std::string_view year) {
  std::string r = TrimRight(ring);
  size_t dash = r.find('-');
  if (r.empty() || dash == std::string::npos) return {};
  // The key drops the first dash: "AB12-034" with "2020" gives "AB120342020".
  std::string key = r.substr(0, dash) + r.substr(dash + 1) + TrimRight(year);
  auto bird = base.Find(key);
  return bird ? Trimmed(bird->variety) : std::string();
}
