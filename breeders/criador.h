// Breeder data management: browse, correct, add and delete the records of "CRIADOR.DAT".
#pragma once

#include "shell/program.h"

// Removes record k; the file as it was is kept as "CRIADOR.BAK". False, with the reason, on a
// failure, which leaves the breeder file as it was.
bool DeleteBreeder(Program& p, long k, std::string& error);
