// An A4 PDF of a print job: one page per sheet, in a monospaced font, 10 characters and 6 lines
// to the inch, as the sheets would come out of a printer.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The sheets of a job: its code page 437 stream cut at each form feed (the line end after it
// belongs to the sheet it ends), each sheet as its lines in UTF-8. Lines longer than 80
// characters are folded, as a printer folds them.
std::vector<std::vector<std::string>> JobSheets(std::string_view stream);

// Writes the PDF; false, with the reason, when it could not be written.
bool WriteJobPdf(const std::filesystem::path& path, std::string_view stream, std::string& error);

// Ends a cairo PDF: the pages written out and everything let go. False, with cairo's reason,
// when the file could not be written.
bool FinishPdf(struct _cairo* cr, struct _cairo_surface* surface, std::string& error);
