// "[1] Listado parejas/año ": every pair card of a breeder's seasons, two to a DIN A4 sheet.
#pragma once

#include <string>
#include <vector>

#include "data/pair_record.h"
#include "shell/program.h"

void PrintPairCards(Program& p);

// The 26 lines of one printed card (code page 437, without their line ends).
std::vector<std::string> PairCardLines(const char (&breederNumber)[4], long year, long pairNumber,
                                       const PairRecord& pair);
// A sheet: the lines each ended by CR LF, the form feed and a line end at the end.
std::string SheetBytes(const std::vector<std::string>& upper, const std::vector<std::string>& lower,
                       int gap);
