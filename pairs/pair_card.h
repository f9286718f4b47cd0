// The pair card: the form every pair screen shows, and the values of CurrentPair in it.
#pragma once

#include <string_view>

#include "shell/program.h"

// Clears the screen and draws the form with " Menu: " and the title on row 1.
void DrawPairCard(Program& p, std::string_view menuTitle);
// Pair number, working year and breeder number on row 3, then the values.
void ShowPair(Program& p, const BreederRecord& breeder, long pairNumber);
// The status line and every value of CurrentPair; leaves RoleAttention current.
void ShowPairValues(Program& p);
// Row 21, right of "Observaciones :": a warning while a parent's ring gives the bird no key of
// the general base (a ring without "-"), blanks otherwise. The card editor shows it.
void ShowRingWarning(Program& p, const PairRecord& pair);
// As many blanks at the cursor as the text has characters.
void PrintBlanksFor(Program& p, std::string_view text);
