/*
 * Gives ChangeAccessPassword an empty body: a call returns at once and changes nothing.
 */
#include "shell/screens.h"

void ChangeAccessPassword(Program&) {}
