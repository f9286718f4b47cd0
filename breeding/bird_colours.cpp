/*
 * Collects the varieties that pair cards give for their parent birds, and reduces the cards of one
 * bird to a single colour by keeping, at each locus, the classes that all of them allow.
 * ColourRecordsOf reads the folder once; ColourOfBird then works on one bird's list. That list
 * must be in season order, because the last card that could be used supplies the rest of the
 * reading. Card texts are code page 437, while the notes and disagreements made here are UTF-8.
 */
#include "breeding/bird_colours.h"

#include <algorithm>
#include <array>

#include "data/bird_base.h"
#include "data/breeder_file.h"
#include "data/record_file.h"
#include "data/season_file.h"
#include "data/text_field.h"
#include "text/cp437.h"

namespace fs = std::filesystem;

CardVarieties VarietiesOnTheCards(const fs::path& dir) {
  CardVarieties out;
  VisitEveryCard(
      dir,
      [&](const std::string& breeder, long season, long number, const PairRecord& card) {
        // A parent whose ring and year give no key is left out. A blank variety is kept here and
        // passed over in ColourOfBird.
        for (const ParentEntry* parent : {&card.male, &card.female}) {
          const std::string key = AdultBirdKey(parent->ring, parent->year);
          if (!key.empty())
            out.byBird[key].push_back({Trimmed(parent->variety), breeder, season, number,
                                       parent == &card.male ? Sex::Male : Sex::Hen});
        }
      },
      out.error);
  // Within a season the breeder number comes before the pair, as pair numbers belong to one
  // breeder's season file.
  for (auto& [key, list] : out.byBird)
    std::sort(list.begin(), list.end(), [](const CardVariety& a, const CardVariety& b) {
      return a.season != b.season     ? a.season < b.season
             : a.breeder != b.breeder ? a.breeder < b.breeder
                                      : a.pair < b.pair;
    });
  return out;
}

ColourRecords ColourRecordsOf(const fs::path& dir) {
  ColourRecords out;
  out.cards = VarietiesOnTheCards(dir);
  out.sexes = SexesOnTheCards(dir);
  out.remembered = RememberedSexes::Of(dir);
  // One message is kept; the cards' error goes before that of the sexes.
  out.error = !out.cards.error.empty() ? out.cards.error : out.sexes.error;
  return out;
}

namespace {

std::string Where(const CardVariety& c) {
  return "'" + cp437::ToUtf8(c.variety) + "' (" + cp437::ToUtf8(c.breeder) + " " +
         std::to_string(c.season) + ", pareja " + std::to_string(c.pair) + ")";
}

}  // namespace

BirdColour ColourOfBird(const std::vector<CardVariety>& cards, Sex sex, const VarietyRules& rules,
                        const std::string& name, bool keepGoing) {
  BirdColour out;
  ColourObservation seen = Unseen();
  std::array<bool, kLoci> broken{};  // loci the cards disagree on
  std::vector<std::pair<const CardVariety*, ColourObservation>> used;
  const VarietyReading* latest = nullptr;
  std::vector<VarietyReading> readings;
  // r and latest point into readings. Reserving one place per card keeps push_back from moving the
  // elements under them.
  readings.reserve(cards.size());
  for (const CardVariety& card : cards) {
    if (TrimBoth(card.variety).empty()) continue;
    const std::string variety = cp437::ToUtf8(card.variety);
    readings.push_back(ReadVariety(variety, card.slot == Sex::Unknown ? sex : card.slot, rules));
    const VarietyReading& r = readings.back();
    for (const std::string& w : r.warnings) out.notes.push_back(name + " " + variety + ": " + w);
    if (!r.Used()) {
      // The start of the Spanish message decides which list the variety joins, so rewording it
      // where it is made would send hen carriers to notUnderstood.
      out.notes.push_back(name + " " + variety + ": " + r.error);
      (r.error.rfind("una hembra no puede", 0) == 0 ? out.henCarriers : out.notUnderstood)
          .push_back(variety + ": " + r.error);
      continue;
    }
    for (int l = 0; l < kLoci; ++l) {
      if (broken[l] || (seen[l] & r.seen[l]) != 0) continue;
      // The earlier card that says otherwise at this locus.
      const CardVariety* other = used.front().first;
      // Names the first card that clashes with this one by itself. There may be none: cards
      // allowing {1,2}, {2,3} and {1,3} agree two by two but share no class, and then the first
      // card used is named.
      for (const auto& [c, s] : used)
        if ((s[l] & r.seen[l]) == 0) {
          other = c;
          break;
        }
      const std::string told = "anotado como " + Where(*other) + " y como " + Where(card);
      if (!keepGoing) {
        out.error = name + " " + told;
        return out;
      }
      // Two cards may disagree at several loci with the same text, which is listed once.
      if (std::find(out.disagreements.begin(), out.disagreements.end(), told) ==
          out.disagreements.end())
        out.disagreements.push_back(told);
      // From here on the locus is open to all classes and later cards no longer narrow it.
      broken[l] = true;
      seen[l] = AllClasses(l);
    }
    for (int l = 0; l < kLoci; ++l)
      if (!broken[l]) seen[l] &= r.seen[l];
    used.push_back({&card, r.seen});
    latest = &r;
  }
  if (!latest) {
    out.notes.push_back(name + " no tiene color anotado");
    return out;
  }
  out.coloured = true;
  out.reading = *latest;
  // The latest card's own classes give way to those common to the cards. Its warnings are cleared
  // because they are already in the notes.
  out.reading.seen = seen;
  out.reading.warnings.clear();
  return out;
}
