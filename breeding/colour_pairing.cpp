#include "breeding/colour_pairing.h"

#include "breeding/bird_colours.h"
#include "data/bird_sexes.h"
#include "text/cp437.h"

namespace {

size_t CodePoints(const std::string& utf8) {
  size_t n = 0;
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

}  // namespace

ColourPairing PairingOfVarieties(const std::string& cock, const std::string& hen,
                                 const GeneticsSettings& settings) {
  ColourPairing out;
  const VarietyRules rules{settings.mosaicSexLinked};
  for (bool isHen : {false, true}) {
    const std::string& text = isHen ? hen : cock;
    const std::string who = std::string(isHen ? "hembra" : "macho") + " '" + text + "'";
    (isHen ? out.henLabel : out.cockLabel) = who;
    if (CodePoints(text) > 40) {
      if (out.error.empty()) out.error = who + ": tiene más de 40 caracteres";
      continue;
    }
    VarietyReading r = ReadVariety(text, isHen ? Sex::Hen : Sex::Male, rules);
    for (const std::string& w : r.warnings) out.notes.push_back(who + ": " + w);
    if (!r.Used() && out.error.empty()) out.error = who + ": " + r.error;
    (isHen ? out.hen : out.cock) = r;
  }
  return out;
}

ColourPairing PairingOfBirds(const std::filesystem::path& dir, const BirdBaseReader& base,
                             const BirdNames& names, const std::string& cockKey,
                             const std::string& henKey, const GeneticsSettings& settings) {
  ColourPairing out;
  const CardVarieties cards = VarietiesOnTheCards(dir);
  if (!cards.error.empty()) {
    out.error = cp437::ToUtf8(cards.error);
    return out;
  }
  const CardSexes sexes = SexesOnTheCards(dir);
  const RememberedSexes remembered = RememberedSexes::Of(dir);
  const VarietyRules rules{settings.mosaicSexLinked};
  for (bool isHen : {false, true}) {
    const std::string& key = isHen ? henKey : cockKey;
    const std::string name = cp437::ToUtf8(names.Name(key));
    (isHen ? out.henLabel : out.cockLabel) = name;
    const auto entries = cards.byBird.find(key);
    if (entries == cards.byBird.end() && !base.Find(key)) {
      out.error = "no encuentro " + name;
      return out;
    }
    const Sex sex = SexOfBird(key, sexes, remembered);
    if (sex == (isHen ? Sex::Male : Sex::Hen)) {
      out.error = name + (isHen ? " es macho" : " es hembra");
      return out;
    }
    const BirdColour colour =
        ColourOfBird(entries == cards.byBird.end() ? std::vector<CardVariety>{} : entries->second,
                     isHen ? Sex::Hen : Sex::Male, rules, name);
    out.notes.insert(out.notes.end(), colour.notes.begin(), colour.notes.end());
    if (!colour.error.empty()) {
      out.error = colour.error;
      return out;
    }
    (isHen ? out.hen : out.cock) = colour.reading;
  }
  return out;
}

bool CrossOfPairing(const ColourPairing& pairing, CockPhase phase,
                    const GeneticsSettings& settings, CrossResult& result, std::string& error) {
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
