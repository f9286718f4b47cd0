// "[6] Gráficos de cría": the season statistics as a chart, for a breeder or for the whole
// club, on one A4 landscape PDF printed like the other reports; the numbers under it are the
// statistics screen's, from the same computation.
#pragma once

#include "shell/program.h"

void ShowStatisticsChart(Program& p);
