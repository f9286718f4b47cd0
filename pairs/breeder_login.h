// The door to a breeder's pairs: the breeder number and the access password.
#pragma once

#include "data/breeder_record.h"
#include "shell/program.h"

// What the login leads to; the main menu's item opens it.
enum LoginOutcome {
  LoginLeft = 0,            // back to the main menu
  LoginAccepted = 1,        // the pair menu of CurrentBreeder
  LoginUnknownBreeder = 2,  // the enrolment of the number typed, which is in CurrentBreeder
};
// The screen of "[1] Gestión de parejas". Three refused passwords end the program.
LoginOutcome BreederLogin(Program& p);
// 1 when the typed password matches (or the breeder has none), 0 when refused, -1 when left with
// [Esc] (no try counted).
int AskPassword(Program& p, const BreederRecord& breeder);
