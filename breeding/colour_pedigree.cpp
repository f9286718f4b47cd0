/*
 * Gathers the birds that matter for the inference and links them by index. Keys from the cards,
 * the remembered sexes and the caller seed a walk up through the parents in the bird base. The
 * keys found are then sorted and numbered, parents and children are linked by those numbers, and a
 * last pass settles each sex before reading the colours that depend on it. Problems met in that
 * pass are collected and do not stop it; only unreadable records do.
 */
#include "breeding/colour_pedigree.h"

#include <algorithm>
#include <deque>

#include "breeding/bird_colours.h"
#include "data/text_field.h"
#include "text/cp437.h"

ColourPedigree GatherColourPedigree(const std::filesystem::path& dir, const BirdBaseReader& base,
                                    const BirdNames& names, const GeneticsSettings& settings,
                                    const std::vector<std::string>& also) {
  ColourPedigree out;
  const ColourRecords records = ColourRecordsOf(dir);
  if (!records.error.empty()) {
    out.error = records.error;
    return out;
  }
  // The birds that say something, or are asked about, and every ancestor of theirs.
  std::unordered_map<std::string, std::pair<std::string, std::string>> parents;
  std::deque<std::string> pending;
  const auto add = [&](const std::string& key) {
    // The parents map doubles as the visited set: a key is expanded once, so shared ancestors cost
    // nothing more and even a loop in the records ends. Empty keys, queued for unrecorded parents,
    // are dropped here.
    if (key.empty() || parents.count(key)) return;
    std::pair<std::string, std::string> of;
    // A bird missing from the base keeps two empty parents and so counts as a founder. The base's
    // keys are fixed-width fields, hence the explicit size and the trimming.
    if (const auto record = base.Find(key)) {
      of = {TrimRight(std::string_view(record->fatherKey, sizeof record->fatherKey)),
            TrimRight(std::string_view(record->motherKey, sizeof record->motherKey))};
    }
    parents.emplace(key, of);
    pending.push_back(of.first);
    pending.push_back(of.second);
  };
  for (const auto& [key, cards] : records.cards.byBird) add(key);
  const auto known = [&](const std::string& key) {
    return records.cards.byBird.count(key) || base.Find(key);
  };
  for (const auto& [key, sex] : records.remembered.All())
    if (known(key)) add(key);
  // Asked and remembered keys pass the known test, while ancestors reached through the queue do
  // not: a parent that is named but has no record is still added.
  for (const std::string& key : also)
    if (known(TrimRight(key))) add(TrimRight(key));
  while (!pending.empty()) {
    const std::string key = pending.front();
    pending.pop_front();
    add(key);
  }
  std::vector<std::string> keys;
  keys.reserve(parents.size());
  for (const auto& [key, of] : parents) keys.push_back(key);
  // The map's order is arbitrary; sorting makes the indices the same for the same records.
  std::sort(keys.begin(), keys.end());
  out.birds.resize(keys.size());
  out.children.assign(keys.size(), {});
  for (size_t i = 0; i < keys.size(); ++i) {
    out.birds[i].key = keys[i];
    out.index[keys[i]] = static_cast<int>(i);
  }
  std::vector<uint8_t> roles(keys.size(), 0);  // 1 father, 2 mother of some bird
  for (size_t i = 0; i < keys.size(); ++i) {
    const auto& [father, mother] = parents[keys[i]];
    ColourBird& b = out.birds[i];
    // A named parent is sure to have an index, because the walk added every parent it met.
    b.father = father.empty() ? -1 : out.IndexOf(father);
    b.mother = mother.empty() ? -1 : out.IndexOf(mother);
    // The birds are visited in index order, so each list of children is ascending. A bird with one
    // key as both father and mother appears twice in it.
    for (int p : {b.father, b.mother})
      if (p >= 0) out.children[static_cast<size_t>(p)].push_back(static_cast<int>(i));
    if (b.father >= 0) roles[static_cast<size_t>(b.father)] |= 1;
    if (b.mother >= 0) roles[static_cast<size_t>(b.mother)] |= 2;
  }
  // Sexes: a card's slot, else being a father or a mother, else what the breeder gave.
  const VarietyRules rules{settings.mosaicSexLinked};
  for (size_t i = 0; i < keys.size(); ++i) {
    ColourBird& b = out.birds[i];
    const std::string name = cp437::ToUtf8(names.Name(b.key));
    const bool both = records.sexes.both.count(b.key) > 0;
    // A bird with cards in both slots keeps Sex::Unknown and is reported. One that is father of
    // some and mother of others (roles 3) and has no sex from a card also stays unknown, and the
    // remembered sex is not consulted.
    if (both) {
      out.problems.push_back(
          {ColourProblem::BothSlots, "", name, "figura como macho y como hembra", {name}, b.key});
    } else if (const auto card = records.sexes.sexes.find(b.key);
               card != records.sexes.sexes.end()) {
      b.sex = card->second;
    } else if (roles[i] == 1 || roles[i] == 2) {
      b.sex = roles[i] == 1 ? Sex::Male : Sex::Hen;
    } else if (roles[i] == 0) {
      b.sex = records.remembered.Of(b.key);
    }
    const auto cards = records.cards.byBird.find(b.key);
    if (cards == records.cards.byBird.end()) continue;
    // Walks back from the last card to the first variety that is not blank, so an empty latest
    // card does not lose the name.
    for (auto it = cards->second.rbegin(); it != cards->second.rend(); ++it)
      if (!TrimBoth(it->variety).empty()) {
        b.variety = it->variety;
        break;
      }
    // Needs b.sex settled above. The problems are stored before the test of coloured, so a bird
    // whose varieties give no colour still has them listed.
    const BirdColour colour = ColourOfBird(cards->second, b.sex, rules, name, true);
    for (const std::string& text : colour.notUnderstood)
      out.problems.push_back({ColourProblem::NotUnderstood, "", name, text, {name}, b.key});
    for (const std::string& text : colour.henCarriers)
      out.problems.push_back({ColourProblem::HenCarrier, "", name, text, {name}, b.key});
    for (const std::string& text : colour.disagreements)
      out.problems.push_back({ColourProblem::Disagree, "", name, text, {name}, b.key});
    if (!colour.coloured) continue;
    b.coloured = true;
    b.seen = colour.reading.seen;
    b.carriedZ = colour.reading.carriedZ;
    b.carried = colour.reading.carried;
  }
  return out;
}

std::string ColourBirdName(const ColourPedigree& pedigree, const BirdNames& names, int bird) {
  // The index is not checked: the -1 that IndexOf gives for an absent key must not get here.
  const ColourBird& b = pedigree.birds[static_cast<size_t>(bird)];
  return cp437::ToUtf8(names.Name(b.key, b.variety));
}
