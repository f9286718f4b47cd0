// The colour genetics screens of the general queries menu ("[7] Genética del color").
#pragma once

#include "shell/program.h"

// "[1] Crías de una pareja": the male and the hen (birds of the base, typed varieties, or a pair
// of a breeder's working season) and the colours of their young.
void ShowPairColours(Program& p);
// "[5] Ajustes de genética": the settings of ZORGEN.CFG, a row each; [Fin] saves, [Esc] leaves.
void EditGeneticsSettings(Program& p);
// The items still to come: told so.
void ShowGeneticsInPreparation(Program& p);
