// Enrolling a new breeder, the access password, and the breeder form both use.
#pragma once

#include <string_view>

#include "data/breeder_record.h"
#include "shell/program.h"

// Works on CurrentBreeder, whose number the login has set. Returns 1 when the breeder was
// saved and asked for the pair menu, which the caller then opens; 0 otherwise.
int EnrolBreeder(Program& p);
// The screen of "[2] Cambiar clave de acceso".
void ChangeAccessPassword(Program& p);
// A clear screen with the heading on row 3 and the labels of the form.
void DrawBreederForm(Program& p, std::string_view heading);
// The four values of the form, and ten "*" for the password whatever it holds.
void ShowBreederValues(Program& p, const BreederRecord& record);
// The field loop of the form; with downEnds, Down on the last field ends it.
// With numberGiven (the enrolment, whose number the login took), Enter on the surnames goes on to
// the working year, the field left to fill; the arrows still reach the number.
void EditBreederFields(Program& p, BreederRecord& record, bool downEnds, bool numberGiven = false);
