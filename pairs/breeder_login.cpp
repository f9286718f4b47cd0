#include "shell/screens.h"

void BreederLogin(Program&) {}
