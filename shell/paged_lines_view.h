// A list of lines on a screen of its own, paged and printed as the reports are: its title on the
// top row, a few lines above the list (one may stand out), the list, the page and the keys at
// the foot. The carrier and review screens of the colour genetics show their results so.
#pragma once

#include <string>
#include <vector>

#include "print/printer.h"
#include "shell/program.h"

struct PagedLines {
  std::string title;                 // UTF-8: " REVISAR COLORES "
  std::vector<std::string> heading;  // code page 437, from row 3; the list follows it
  int marked = -1;                   // the heading line that stands out, if any
  bool tellStaleBase = false;        // tell, on row 2, when the base is out of date
  std::vector<std::string> rows;     // code page 437, 76 columns at most
  PrintJob job;                      // the printout's report and title
};

// Shows the lines until Esc or Enter: AvPág and RePág page, [I] prints them all.
void ShowPagedLines(Program& p, const PagedLines& lines);

// A text (code page 437) as rows of the list: as it stands when it fits, else broken at its
// blanks with what follows the first row indented by indent columns.
std::vector<std::string> ListRowsOf(const std::string& text, size_t width, size_t indent);
