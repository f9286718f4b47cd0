// The spine of zorvel: start-up, the about screen, the menu tree and the exit question.
#pragma once

#include "shell/program.h"

// Runs until the program ends, which it does by throwing ProgramEnd.
[[noreturn]] void RunProgram(Program& p);
void ShowAboutScreen(Program& p);
void MainMenu(Program& p);
// "[1] Gestión de parejas": the login, then the enrolment or the pair menu, then the
// regeneration when the pair menu asks for it.
void PairManagement(Program& p);
void GeneralQueriesMenu(Program& p);
// "[7] Genética del color" of the general queries.
void GeneticsMenu(Program& p);
void FilesMenu(Program& p);
void ReportsMenu(Program& p);
