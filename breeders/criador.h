// Breeder data management: browse, correct, add and delete the records of "CRIADOR.DAT".
#pragma once

#include "shell/program.h"

// The screen of "[5] Datos de criadores".
void ManageBreeders(Program& p);
