// The two parents of a colour cross, from two typed varieties or two birds of the records, and
// their young: what the screens, the card, the plan and zorvel colores share.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "breeding/colour_cross.h"
#include "breeding/colour_variety.h"
#include "data/bird_base_reader.h"
#include "data/bird_name.h"
#include "data/genetics_settings.h"

struct ColourPairing {
  VarietyReading cock, hen;
  std::string cockLabel, henLabel;  // "macho 'Negro jaspe'", "12AB-401 (2026)"
  // What stops the cross (UTF-8): "macho 'Verde pintón': no entiendo 'pinton'",
  // "no encuentro 12AB-401 (2026)", "12AB-401 (2026) es hembra".
  std::string error;
  std::vector<std::string> notes;  // what was left out, UTF-8, one a line
  bool PhaseIsOpen() const { return ::PhaseIsOpen(cock); }
};

// A parent: a bird of the records by key (code page 437), or else a variety as typed (UTF-8).
struct ColourParentSource {
  std::string key, variety;
};
struct ColourRecords;

// The pairing of two parents; records, base and names are needed only for a bird.
ColourPairing PairingOf(const ColourRecords* records, const BirdBaseReader* base,
                        const BirdNames* names, const ColourParentSource& cock,
                        const ColourParentSource& hen, const GeneticsSettings& settings);
// Two varieties as typed (UTF-8); one of more than 40 characters is no card's variety.
ColourPairing PairingOfVarieties(const std::string& cock, const std::string& hen,
                                 const GeneticsSettings& settings);
// Two birds by key: each must be in the base or on a card, and neither of the other sex by the
// cards or the sexes the breeder gave.
ColourPairing PairingOfBirds(const std::filesystem::path& dir, const BirdBaseReader& base,
                             const BirdNames& names, const std::string& cockKey,
                             const std::string& henKey, const GeneticsSettings& settings);

// The young of the pairing; false with the reason when a parent does not say enough.
bool CrossOfPairing(const ColourPairing& pairing, CockPhase phase, const GeneticsSettings& settings,
                    CrossResult& result, std::string& error);

// The likeliest colours of the young of two birds in one line (UTF-8): "machos 100 % negro
// /isabela; hembras 100 % negro", or what stops them being known. A cock's open phase is taken
// as unknown.
std::string LikeliestColoursOfBirds(const ColourRecords& records, const BirdBaseReader& base,
                                    const BirdNames& names, const std::string& cockKey,
                                    const std::string& henKey, const GeneticsSettings& settings);
