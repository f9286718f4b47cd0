// The genealogy screens of the general queries menu, over the bird base "GTIPOS.DAT".
#pragma once

#include "shell/program.h"

// "[3] Regenerar base", also offered when the pair menu is left after pairs were written.
void RegenerateBirdBase(Program& p);
