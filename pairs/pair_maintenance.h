// Adding, dropping and modifying the pairs of a breeder's season.
#pragma once

#include "data/breeder_record.h"
#include "shell/program.h"

void AddPairs(Program& p, BreederRecord& breeder);
void DropPairs(Program& p, BreederRecord& breeder);
void ModifyPairs(Program& p, BreederRecord& breeder);

// The pair-number field of the drop and modify screens. Returns the field's result; arrows and
// Esc move the selection, Enter leaves the typed number in typed (and selects it when
// takeTyped); the selection wraps and is read into CurrentPair. -100 when it cannot be read.
int ChoosePair(Program& p, const BreederRecord& breeder, long& selected, const char* help,
               bool takeTyped, long& typed);
