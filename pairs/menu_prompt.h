// The breeder's prompt on row 17 under the pair menu and the search menu.
#pragma once

#include "data/breeder_record.h"
#include "shell/program.h"

void DrawBreederMenuPrompt(Program& p, const BreederRecord& breeder);
