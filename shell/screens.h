// The working screens the menus lead to, each built in its own subsystem.
#pragma once

#include "shell/program.h"

void BreederLogin(Program& p);          // pairs/
void ChangeAccessPassword(Program& p);  // breeders/
void ManageBreeders(Program& p);        // breeders/
void RegenerateBirdBase(Program& p);    // genealogy/
