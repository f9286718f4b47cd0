// Searching the season's cards.
#pragma once

#include "data/breeder_record.h"
#include "shell/program.h"

void SearchPairs(Program& p, BreederRecord& breeder);
