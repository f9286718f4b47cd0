/*
 * Reads two parents into a ColourPairing and crosses them. PairingOf does the work for typed
 * varieties and recorded birds alike, and the two wrappers only choose its sources. CrossOfPairing
 * then turns the readings into parents and runs the cross, so a pairing has to be built first.
 * Failures travel as text in the error field, and the first one ends the work.
 */
#include "breeding/colour_pairing.h"

#include "breeding/bird_colours.h"
#include "breeding/colour_report.h"
#include "data/bird_sexes.h"
#include "text/cp437.h"

namespace {

// Counts the bytes that do not continue a UTF-8 character, so "ágata" is 5 although it takes 6
// bytes.
size_t CodePoints(const std::string& utf8) {
  size_t n = 0;
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

}  // namespace

// The cock is handled first, so when he fails the hen's label and reading stay as they were
// constructed.
ColourPairing PairingOf(const ColourRecords* records, const BirdBaseReader* base,
                        const BirdNames* names, const ColourParentSource& cock,
                        const ColourParentSource& hen, const GeneticsSettings& settings) {
  ColourPairing out;
  const VarietyRules rules{settings.mosaicSexLinked};
  for (bool isHen : {false, true}) {
    const ColourParentSource& source = isHen ? hen : cock;
    std::string& label = isHen ? out.henLabel : out.cockLabel;
    VarietyReading& reading = isHen ? out.hen : out.cock;
    const Sex sex = isHen ? Sex::Hen : Sex::Male;
    // An empty key means a typed variety. This branch must end in continue or return, because
    // records, base and names may be null here and are used below it.
    if (source.key.empty()) {
      label = std::string(isHen ? "hembra" : "macho") + " '" + source.variety + "'";
      // Checked before parsing: 40 characters pass, 41 are refused.
      if (CodePoints(source.variety) > 40) {
        out.error = label + ": tiene más de 40 caracteres";
        return out;
      }
      reading = ReadVariety(source.variety, sex, rules);
      // Warnings are copied before the error is looked at, so they reach the caller even when the
      // variety is refused.
      for (const std::string& w : reading.warnings) out.notes.push_back(label + ": " + w);
      if (!reading.Used()) {
        out.error = label + ": " + reading.error;
        return out;
      }
      continue;
    }
    label = cp437::ToUtf8(names->Name(source.key));
    if (!records->error.empty()) {
      out.error = cp437::ToUtf8(records->error);
      return out;
    }
    const auto entries = records->cards.byBird.find(source.key);
    // Being on a card or in the base is enough. A bird with no card goes on with an empty list of
    // varieties.
    if (entries == records->cards.byBird.end() && !base->Find(source.key)) {
      out.error = "no encuentro " + label;
      return out;
    }
    // Only the opposite sex is refused; a bird of unknown sex may take either place.
    if (SexOfBird(source.key, records->sexes, records->remembered) ==
        (isHen ? Sex::Male : Sex::Hen)) {
      out.error = label + (isHen ? " es macho" : " es hembra");
      return out;
    }
    // The sex passed is that of the place in the pairing, not the recorded one, which may be
    // unknown.
    const BirdColour colour = ColourOfBird(
        entries == records->cards.byBird.end() ? std::vector<CardVariety>{} : entries->second, sex,
        rules, label);
    out.notes.insert(out.notes.end(), colour.notes.begin(), colour.notes.end());
    if (!colour.error.empty()) {
      out.error = colour.error;
      return out;
    }
    reading = colour.reading;
  }
  return out;
}

ColourPairing PairingOfVarieties(const std::string& cock, const std::string& hen,
                                 const GeneticsSettings& settings) {
  // The null pointers are allowed only because both keys are empty.
  return PairingOf(nullptr, nullptr, nullptr, {"", cock}, {"", hen}, settings);
}

ColourPairing PairingOfBirds(const std::filesystem::path& dir, const BirdBaseReader& base,
                             const BirdNames& names, const std::string& cockKey,
                             const std::string& henKey, const GeneticsSettings& settings) {
  const ColourRecords records = ColourRecordsOf(dir);
  // An empty key would be taken as an empty typed variety, so callers must pass real keys.
  return PairingOf(&records, &base, &names, {cockKey, ""}, {henKey, ""}, settings);
}

bool CrossOfPairing(const ColourPairing& pairing, CockPhase phase, const GeneticsSettings& settings,
                    CrossResult& result, std::string& error) {
  // Must come first: after an error one or both readings may be unfilled. On failure result is
  // left untouched.
  if (!pairing.error.empty()) {
    error = pairing.error;
    return false;
  }
  ColourParent cock, hen;
  std::string problem;
  if (!ParentOf(pairing.cock, false, phase, cock, problem)) {
    error = pairing.cockLabel + ": " + problem;
    return false;
  }
  if (!ParentOf(pairing.hen, true, phase, hen, problem)) {
    error = pairing.henLabel + ": " + problem;
    return false;
  }
  result = Cross(cock, hen, CrossRulesOf(settings));
  return true;
}

std::string LikeliestColoursOfBirds(const ColourRecords& records, const BirdBaseReader& base,
                                    const BirdNames& names, const std::string& cockKey,
                                    const std::string& henKey, const GeneticsSettings& settings) {
  const ColourPairing pairing =
      PairingOf(&records, &base, &names, {cockKey, ""}, {henKey, ""}, settings);
  CrossResult result;
  std::string error;
  // The reason and the colours come back in the same string, so a caller cannot tell them apart by
  // type. The pairing's notes are dropped.
  if (!CrossOfPairing(pairing, CockPhase::Unknown, settings, result, error)) return error;
  return LikeliestColours(result);
}
