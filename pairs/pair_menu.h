// The pair-management menu of a breeder's season, and the change of working year.
#pragma once

#include "data/breeder_record.h"
#include "shell/program.h"

// Returns 1 when it was left with pairs written since the regeneration was last declined: the
// caller then asks about the regeneration (AskAboutRegeneration); 0 otherwise.
int PairMenu(Program& p, BreederRecord& breeder);
// The question on leaving the pair menu after a change. True for yes; no clears PairDataChanged.
bool AskAboutRegeneration(Program& p);
void ChangeWorkingYear(Program& p, BreederRecord& breeder);
