// EditPairCard: walks the 52 field numbers of the pair card and edits CurrentPair in place.
#pragma once

#include "data/pair_record.h"
#include "shell/program.h"

void EditPairCard(Program& p, PairRecord& pair);
