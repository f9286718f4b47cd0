// The door to a breeder's pairs: login, password, the pair-management menu, the working year.
#pragma once

#include <string>

#include "data/breeder_record.h"
#include "shell/program.h"

// 1 when the typed password matches (or the breeder has none), 0 when refused.
int AskPassword(Program& p, const BreederRecord& breeder);
// Up to ten keys, echoed as "*"; Enter ends earlier. No editing keys.
std::string ReadMaskedKey(Program& p);
void PairMenu(Program& p, BreederRecord& breeder);
// The breeder's menu prompt on row 17, then a key; returns the key's last character.
unsigned char ReadBreederMenuKey(Program& p, const BreederRecord& breeder);
void ChangeWorkingYear(Program& p, BreederRecord& breeder);
// The whole records of the season file; 0 when its name is refused or it cannot be opened.
long CountPairs(Program& p, const char (&breederNumber)[4], const char (&workingYear)[4]);
