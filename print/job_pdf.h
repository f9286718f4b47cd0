// An A4 PDF of a print job: one page per sheet, in a monospaced font, 10 characters and 6 lines
// to the inch, as the sheets would come out of a printer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The sheets of a job: its code page 437 stream cut at each form feed (the line end after it
// belongs to the sheet it ends), each sheet as its lines in UTF-8. Lines longer than 80
// characters fold at their last blank that fits (a run of 80 without one is cut).
std::vector<std::vector<std::string>> JobSheets(std::string_view stream);

// The job's PDF; false, with the reason in Spanish, when it could not be made.
bool MakeJobPdf(std::string_view stream, std::string& pdf, std::string& error);
