// The pair-management menu of a breeder's season, and the change of working year.
#pragma once

#include "data/breeder_record.h"
#include "shell/program.h"

void PairMenu(Program& p, BreederRecord& breeder);
// The breeder's menu prompt on row 17, as the pair menu and the search menu show it.
void DrawBreederMenuPrompt(Program& p, const BreederRecord& breeder);
void ChangeWorkingYear(Program& p, BreederRecord& breeder);
