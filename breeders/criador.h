// Breeder data management: browse, correct, add and delete the records of "CRIADOR.DAT".
#pragma once

#include <string>

#include "shell/program.h"

// The screen of "[5] Datos de criadores".
void ManageBreeders(Program& p);
// Removes record k; the file as it was is kept as "CRIADOR.BAK". False, with the reason, on a
// failure, which leaves the breeder file as it was.
bool DeleteBreeder(Program& p, long k, std::string& error);
