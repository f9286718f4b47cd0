#include "pairs/pair_searches.h"

// Not built yet: the pair menu comes straight back.
void SearchPairs(Program&, BreederRecord&) {}
