// EditPairCard: walks the 52 field numbers of the pair card and edits CurrentPair in place.
#pragma once

#include "data/pair_record.h"
#include "pairs/pair_card.h"
#include "shell/program.h"

// The card's warnings (row 21) are checked against the season it belongs to.
void EditPairCard(Program& p, PairRecord& pair, const CardSeason& season = {});
