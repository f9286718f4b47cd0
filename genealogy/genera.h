// The genealogy screens of the general queries menu, over the bird base "GTIPOS.DAT".
#pragma once

#include "shell/program.h"

// "[3] Regenerar base", also offered when the pair menu is left after pairs were written.
void RegenerateBirdBase(Program& p);
// "[1] Buscar Ascendientes": a bird and three generations of its ancestors, walked with the
// cursor keys.
void ShowAncestorTree(Program& p);
// "[2] Buscar Descendientes": a bird's children, season by season.
void ShowDescendants(Program& p);
// "[5] Consanguinidad": F of a bird, or of the young of a male and a hen, and the common
// ancestors' shares.
void ShowInbreeding(Program& p);
// "[6] Plan de cruces": the candidates of a season, the males x hens table, the least inbred
// plan, the young's sexes; 1 when the plan was kept as cards of the season (the regeneration
// question is then due, as after "Altas"), 0 otherwise.
int ShowMatingPlan(Program& p);
