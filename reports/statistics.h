// "[2] Estadisticas": eggs, failed, hatched and dead of a breeder's seasons, and their rates.
#pragma once

#include "breeding/breeding_statistics.h"
#include "shell/program.h"

void ShowYearStatistics(Program& p);
