// The colour genetics screens of the general queries menu ("[7] Genética del color").
#pragma once

#include "shell/program.h"

// "[1] Crías de una pareja": the male and the hen (birds of the base, typed varieties, or a pair
// of a breeder's working season) and the colours of their young.
void ShowPairColours(Program& p);
// "[5] Ajustes de genética": the settings of ZORGEN.CFG, a row each; [Fin] saves, [Esc] leaves.
void EditGeneticsSettings(Program& p);
// "[2] Portadores de un pájaro": a bird by breeder, ring and year; for each colour factor what it
// shows and what it carries, from the whole pedigree and every card.
void ShowBirdCarriers(Program& p);
// "[3] Portadores de un factor": a factor and a threshold (50 %); the birds of known sex at or
// above it, most probable first, paged and printed.
void ShowFactorCarriers(Program& p);
// "[4] Revisar colores": every problem of the colours of the records, paged and printed.
void ShowColourReview(Program& p);
