// The screen's side of a print job: what it waits for while the job goes, and where it went.
#pragma once

#include "shell/program.h"

// Ends the job, saying on row 13 while it is sent, and tells the user where it went in the
// message box on a cleared screen.
void FinishPrintJob(Program& p);
