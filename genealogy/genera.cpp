#include "shell/screens.h"

void RegenerateBirdBase(Program&) {}
