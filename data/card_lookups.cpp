/*
 * Fills in what a pair card says of a parent beyond its ring, and builds a card from two bird
 * keys. CardOfPair clears the card, stores each ring and year, then hands those stored fields to
 * the two lookups for variety and origin. A lookup that finds nothing gives an empty string and
 * does not fail the card.
 */
#include "data/card_lookups.h"

#include "data/bird_base.h"
#include "data/breeder_file.h"
#include "data/text_field.h"

std::string FindBreederByRing(const std::filesystem::path& dir, std::string_view ring) {
  if (ring.size() < 4) return {};
  size_t dash = ring.substr(0, 10).find('-');
  // A ring "34cd-101" gives "34CD"; without a dash in its first ten characters, the first four
  // stand for the breeder.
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
  // The key is ring and year run together without the dash: "34CD-101" of "2024" becomes
  // "34CD1012024".
  std::string key = r.substr(0, dash) + r.substr(dash + 1) + TrimRight(year);
  auto bird = base.Find(key);
  return bird ? Trimmed(bird->variety) : std::string();
}

bool CardOfPair(const std::filesystem::path& dir, const BirdBaseReader& base,
                const BirdNames& names, const std::string& maleKey, const std::string& henKey,
                PairRecord& card) {
  ClearPair(card);
  card.status = Active;
  for (const auto& [parent, key] : {std::pair{&card.male, &maleKey}, {&card.female, &henKey}}) {
    const BirdParts parts = names.Split(*key);
    const std::string ring = parts.breeder + "-" + parts.ring;
    // Checked before storing, as a cut ring could name another bird. A false return may leave the
    // male already filled in.
    if (ring.size() > sizeof parent->ring || parts.year.size() > sizeof parent->year) return false;
    Store(parent->ring, ring);
    Store(parent->year, parts.year);
    Store(parent->variety, FindVarietyOfBird(base, Whole(parent->ring), Whole(parent->year)));
    Store(parent->origin, FindBreederByRing(dir, Whole(parent->ring)));
  }
  return true;
}
