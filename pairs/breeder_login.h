// The door to a breeder's pairs: the breeder number, the access password, then the pair menu.
#pragma once

#include "data/breeder_record.h"
#include "shell/program.h"

// The screen of "[1] Gestión de parejas".
void BreederLogin(Program& p);
// 1 when the typed password matches (or the breeder has none), 0 when refused.
int AskPassword(Program& p, const BreederRecord& breeder);
