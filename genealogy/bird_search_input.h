// What the ancestor and descendant screens share: the input of a bird's breeder, ring and year.
#pragma once

#include <string>
#include <vector>

#include "shell/field_sequence.h"
#include "shell/program.h"

// The screen header, the heading on row 3, "Criador:", "Anilla:" and "Año:" on row 7, the
// help line on row 24.
void DrawBirdSearchInput(Program& p, const char* heading);
// The search key of the first three fields (breeder, ring, year), as the search screens form it.
std::string BirdSearchKey(const std::vector<SequenceField>& fields);
