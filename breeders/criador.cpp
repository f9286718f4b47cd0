#include "shell/screens.h"

void ManageBreeders(Program&) {}
