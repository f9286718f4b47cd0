// "[5] Consanguinidad parejas": every pair card of a breeder's season with the inbreeding its
// young would have, highest first, those from 6.25 % on marked; paged, and printable.
#pragma once

#include "shell/program.h"

void ShowPairInbreeding(Program& p);
