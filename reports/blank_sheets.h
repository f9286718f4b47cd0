// "[3] Borrador fichas": sheets of two empty pair cards, for filling in by hand.
#pragma once

#include <string>
#include <vector>

#include "shell/program.h"

void PrintBlankCardSheets(Program& p);

// What each line of a blank card is for: the PDF gives the rows written by hand their room.
enum class BlankLine { Text, Space, ClutchRow, Remarks };
struct BlankCardLine {
  BlankLine kind;
  std::string text;  // code page 437
};
// The 24 lines of a blank card; the upper and lower cards differ in their clutch control line.
std::vector<BlankCardLine> BlankCardLayout(const char (&breederNumber)[4],
                                           const char (&workingYear)[4], bool upper);
std::vector<std::string> BlankCardLines(const char (&breederNumber)[4],
                                        const char (&workingYear)[4], bool upper);
// The PDF of the sheets: the lines as the text gives them, the clutch rows and the remarks
// ruled with room to write. False, with the reason in Spanish, when it could not be made.
bool BlankSheetsPdf(const char (&breederNumber)[4], const char (&workingYear)[4], long sheets,
                    std::string& pdf, std::string& error);
// 1 to 999 as typed; anything else is 1.
long SheetCount(double typed);
