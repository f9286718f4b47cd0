// What the three report screens share: the breeder and year fields and the printer's notice.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/field_sequence.h"
#include "shell/print_screen.h"
#include "shell/program.h"

// "Criador: " at row 6 column 5 and its field, starting from CurrentBreeder's number.
SequenceField BreederNumberField(Program& p);
// A record's text as a field starts from it: bytes never written (zero) shown as blanks.
std::string EditableText(std::string_view field);
// The fields of a report screen, each once in order; accepted[i] tells whether field i ended
// with EditAccept (only then is its text the one typed).
std::vector<bool> EditEachFieldOnce(Program& p, std::vector<SequenceField>& fields);
// Puts an accepted breeder number, upper-cased, into CurrentBreeder (the file is not written).
void TakeBreederNumber(Program& p, const SequenceField& field, bool accepted);

// The input of the statistics and the printed cards: breeder, first and last year, each field
// once. False when the years are not acceptable (first outside 1900-2100, after the last, or
// a last year above 9999): the screen then returns at once.
bool AskBreederAndYears(Program& p, long& firstYear, long& lastYear);

// "Asegurese que la impresora ..." and a key, before the first sheet.
void AskForPrinter(Program& p);
// Row 11 while a sheet prints, and the sheet's number once it has gone.
void ShowSheetPrinting(Program& p);
void ShowSheetPrinted(Program& p, long sheet);

