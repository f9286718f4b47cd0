// The young a pair will give, on a screen of their own: the sons and then the daughters in one
// list paged, each class with its fraction and percentage, in three views of their names (what
// shows, with carriers, the genotype), the foot that says what the figures rest on, and the
// list printed as the reports are. The pair card shows it over itself; the colour genetics
// menu after asking for the parents.
#pragma once

#include <optional>
#include <string>

#include "breeding/colour_cross.h"
#include "breeding/colour_pairing.h"
#include "breeding/colour_report.h"
#include "data/genetics_settings.h"
#include "shell/program.h"

struct YoungColours {
  std::string cock, hen;  // code page 437: each parent as the heading names it
  CrossResult result;
  GeneticsSettings settings;
  ColourFootFacts facts;
  // The parents as birds of the records (code page 437 keys), for the young "según el
  // pedigrí"; empty when a parent is only a variety.
  std::string cockKey{}, henKey{};
};

// Shows the young until Esc or Enter; [P] turns to the young according to the pedigree and back.
void ShowYoungColours(Program& p, const YoungColours& young);

// "¿Fase? [c]is, [t]rans, [d]esconocida" asked at the row given; nullopt on Esc.
std::optional<CockPhase> AskCockPhase(Program& p, int row);

// The whole way from two parents read: what was left out of their colours told, the cock's
// phase asked when it is open, then the young; what stops the cross is told instead.
void ShowColoursOfPairing(Program& p, const ColourPairing& pairing,
                          const GeneticsSettings& settings, const std::string& cock,
                          const std::string& hen, const std::string& cockKey = {},
                          const std::string& henKey = {});
