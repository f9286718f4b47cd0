/*
 * Settles whether a bird is male or hen from two sources: the parent slots of the cards and the
 * answers kept in a small text file. SexesOnTheCards gathers the first, RememberedSexes loads,
 * changes and saves the second, and SexOfBird weighs one against the other. Both sides are looked
 * up by the bird's key without trailing blanks. Set changes memory alone, so an answer lasts only
 * once Save has run.
 */
#include "data/bird_sexes.h"

#include <fstream>

#include "data/bird_base.h"
#include "data/breeder_file.h"
#include "data/record_file.h"
#include "data/season_file.h"
#include "data/text_field.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* kMagic = "zorvel sexos 1";
}  // namespace

CardSexes SexesOnTheCards(const fs::path& dir) {
  CardSexes out;
  VisitEveryCard(
      dir,
      [&](const std::string&, long, long, const PairRecord& c) {
        for (const auto& [entryOf, sex] : {std::pair{&c.male, Sex::Male}, {&c.female, Sex::Hen}}) {
          const std::string key = AdultBirdKey(entryOf->ring, entryOf->year);
          if (key.empty()) continue;
          // emplace keeps the sex met first. A bird later found in the other slot is flagged in
          // both, which must be consulted before trusting its entry in sexes.
          auto [it, added] = out.sexes.emplace(key, sex);
          if (!added && it->second != sex) out.both[key] = true;
        }
      },
      out.error);
  return out;
}

RememberedSexes RememberedSexes::Of(const fs::path& dir) {
  RememberedSexes out;
  const auto path = DataFilePath(dir, kBirdSexesFile);
  std::error_code ec;
  if (!path || !fs::is_regular_file(*path, ec)) return out;  // a FIFO would never answer
  std::ifstream in(*path, std::ios::binary);
  std::string line;
  if (!in || !std::getline(in, line) || line != kMagic) return out;
  while (std::getline(in, line)) {
    // Malformed lines are skipped without giving up the rest of the file; when a key is repeated,
    // its last line wins.
    if (line.size() < 3 || line[1] != ' ' || (line[0] != 'M' && line[0] != 'H')) continue;
    const std::string key = TrimRight(line.substr(2));
    if (!key.empty()) out.sexes_[key] = line[0] == 'M' ? Sex::Male : Sex::Hen;
  }
  return out;
}

Sex RememberedSexes::Of(const std::string& key) const {
  const auto it = sexes_.find(TrimRight(key));
  return it == sexes_.end() ? Sex::Unknown : it->second;
}

void RememberedSexes::Set(const std::string& key, Sex sex) {
  const std::string k = TrimRight(key);
  if (k.empty()) return;
  if (sex == Sex::Unknown)
    sexes_.erase(k);
  else
    sexes_[k] = sex;
}

bool RememberedSexes::Save(const fs::path& dir, std::string& error) const {
  std::string text = std::string(kMagic) + "\n";
  // Set erases Unknown and the reader admits M and H alone, so what is not Male here is a hen.
  for (const auto& [key, sex] : sexes_) text += (sex == Sex::Male ? "M " : "H ") + key + "\n";
  return ReplaceDataFile(dir, kBirdSexesFile, text.data(), text.size(), error);
}

Sex SexOfBird(const std::string& key, const CardSexes& cards, const RememberedSexes& remembered,
              bool* contradiction) {
  const std::string k = TrimRight(key);
  const Sex answered = remembered.Of(k);
  const auto card = cards.sexes.find(k);
  const bool both = cards.both.count(k) > 0;
  // A hen on the cards answered as male gives Hen with contradiction set; an Unknown answer
  // contradicts nothing.
  if (contradiction)
    *contradiction =
        both || (card != cards.sexes.end() && answered != Sex::Unknown && answered != card->second);
  if (both) return answered;  // the cards say both: only the breeder can tell
  return card != cards.sexes.end() ? card->second : answered;
}
