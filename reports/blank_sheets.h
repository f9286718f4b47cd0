// "[3] Borrador fichas": sheets of two empty pair cards, for filling in by hand.
#pragma once

#include <string>
#include <vector>

#include "shell/program.h"

void PrintBlankCardSheets(Program& p);

// The 24 lines of a blank card; the upper and lower cards differ in their clutch control line.
std::vector<std::string> BlankCardLines(const char (&breederNumber)[4],
                                        const char (&workingYear)[4], bool upper);
// 1 to 999 as typed; anything else is 1.
long SheetCount(double typed);
