// The two settings kept between runs in "zorvel.cfg", the first-run colour test, the options
// screen.
#pragma once

#include "shell/program.h"

void LoadConfiguration(Program& p);
void RunColourTest(Program& p);
void ShowOptionsScreen(Program& p);
