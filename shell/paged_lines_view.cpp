/*
 * Shows a titled list page by page and prints it on request. The heading lines push the list down,
 * which decides how many rows fit on a page. Each key leads to a full redraw, because printing
 * ends in a message box that may have cleared the screen.
 */
#include "shell/paged_lines_view.h"

#include <algorithm>

#include "shell/keys.h"
#include "shell/print_screen.h"
#include "shell/screen_files.h"
#include "shell/screenkit.h"
#include "text/cp437.h"
#include "text/line_wrap.h"

namespace {

// Text runs from column 3 to 78, inside the frame; rows 23 and 24 stay free for the page number
// and the keys.
constexpr int kWidth = 76, kLastListRow = 22;

void Print(Program& p, const PagedLines& v) {
  std::string text;
  const auto line = [&](const std::string& row) {
    text += row;
    text += "\r\n";
  };
  std::string title = Tx(v.title);
  // A title of blanks only becomes empty here, and the second erase then has nothing to remove.
  title.erase(0, title.find_first_not_of(' '));
  title.erase(title.find_last_not_of(' ') + 1);
  line(title);
  for (const std::string& row : v.heading) line(row);
  // The printout takes every row at its full length, not just the page on show.
  for (const std::string& row : v.rows) line(row);
  p.printer.Begin(v.job);
  p.printer.Write(text + "\f\r\n");
  FinishPrintJob(p);
}

}  // namespace

void ShowPagedLines(Program& p, const PagedLines& v) {
  const int top = 3 + static_cast<int>(v.heading.size());
  // With two heading lines the list starts at row 5 and holds 18 rows, so 40 rows make 3 pages. At
  // least one row is kept, since the next line divides by it.
  const size_t perPage = static_cast<size_t>(std::max(1, kLastListRow - top + 1));
  const size_t pages = std::max<size_t>(1, (v.rows.size() + perPage - 1) / perPage);
  size_t page = 0;
  while (true) {
    DrawScreenHeader(p);
    PrintAt(p, 1, 40, v.title);
    if (v.tellStaleBase) ShowStaleBase(p);
    for (size_t i = 0; i < v.heading.size(); ++i) {
      SetColourRole(p, static_cast<int>(i) == v.marked ? RoleAttention : RoleNormal);
      p.console.MoveCursor(3 + static_cast<int>(i), 3);
      p.console.PrintText(v.heading[i].substr(0, kWidth));
    }
    SetColourRole(p, RoleNormal);
    for (size_t i = page * perPage; i < std::min(v.rows.size(), (page + 1) * perPage); ++i) {
      p.console.MoveCursor(top + static_cast<int>(i - page * perPage), 3);
      p.console.PrintText(v.rows[i].substr(0, kWidth));
    }
    if (pages > 1)
      PrintAt(
          p, 23, 3,
          "Página " + std::to_string(page + 1) + " de " + std::to_string(pages) + " (AvPág RePág)");
    ShowHelpLine(p, " [I]mprime [Esc] sale ");
    const std::string key = WaitKey(p);
    if (key == keys::Esc || key == keys::Enter) return;
    const int code = ScanCode(key);
    // Extended keys are told apart first, so a scan code equal to a letter's value is not taken
    // for that letter.
    if (keys::IsExtended(key)) {
      if (code == scan::PgDn && page + 1 < pages) ++page;
      if (code == scan::PgUp && page > 0) --page;
    } else if (code == 'I' || code == 'i') {
      Print(p, v);
    }
  }
}

std::vector<std::string> ListRowsOf(const std::string& text, size_t width, size_t indent) {
  if (text.size() <= width) return {text};
  std::vector<std::string> rows = WrappedLines(text, width);
  if (rows.size() > 1) {
    // What follows the first row is broken again at the narrower width.
    std::string rest;
    // Rows after the first were broken for the full width, so they are joined again and rewrapped
    // to leave room for the indent, which must be smaller than width.
    for (size_t i = 1; i < rows.size(); ++i) rest += (i > 1 ? " " : "") + rows[i];
    rows.resize(1);
    for (const std::string& row : WrappedLines(rest, width - indent))
      rows.push_back(std::string(indent, ' ') + row);
  }
  return rows;
}
