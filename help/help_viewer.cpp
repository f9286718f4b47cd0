/*
 * Shows a help text page by page: the file is read whole, cut by SplitHelpText into screen lines,
 * and print_text draws 23 of them on rows 2 to 24. RunHelpViewer keeps two positions, first for
 * the top line and cur for the cursor line, and each key keeps cur between first and first + 22.
 * The page is redrawn when a key scrolls or jumps, not when the cursor moves within it.
 */
#include "help/help_viewer.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "text/cp437.h"

std::vector<std::string> SplitHelpText(const std::string& raw) {
  std::string text;
  text.reserve(raw.size());
  // Drops a carriage return only when a line feed follows; one standing alone stays in the text.
  for (size_t i = 0; i < raw.size(); ++i)
    if (!(raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')) text += raw[i];
  std::vector<std::string> lines;
  size_t i = 0;
  while (i < text.size()) {
    // Like reading pieces of at most 78 characters, stopping after a line end.
    size_t n = 0;
    // The line end counts towards the 78, so a line of exactly 78 characters leaves its '\n' as a
    // piece of its own, which shows as an empty row.
    while (n < 78 && i + n < text.size()) {
      ++n;
      if (text[i + n - 1] == '\n') break;
    }
    lines.push_back(text.substr(i, n));
    i += n;
  }
  return lines;
}

// Not only draws: it removes the line end of each heading it shows from linea, which is why linea
// is not const.
void print_text(Console& c, std::vector<std::string>& linea, int first) {
  c.SetColours(2, 0);
  std::string blank(kColumns, ' ');
  // Blanked first, so that shorter lines leave nothing of the previous page behind.
  for (int r = 2; r <= 24; ++r) {
    c.MoveCursor(r, 1);
    c.PrintText(blank);
  }
  for (int i = 1; i <= 23; ++i) {
    int k = first + i - 1;
    if (k < 0 || k >= static_cast<int>(linea.size())) continue;
    std::string& line = linea[k];
    c.MoveCursor(i + 1, 1);
    bool hasEnd = !line.empty() && line.back() == '\n';
    std::string_view body(line.data(), line.size() - (hasEnd ? 1 : 0));
    if (!line.empty() && line[0] == '*') {
      if (hasEnd) line.pop_back();  // a heading loses its line end when first drawn
      c.SetColours(14, 0);
      c.PrintText(line);
    } else {
      c.SetColours(2, 0);
      c.PrintText(body);
      if (hasEnd) c.PrintLine("");
    }
  }
}

int RunHelpViewer(Console& c, const std::filesystem::path& helpFile) {
  std::ifstream in(helpFile, std::ios::binary);
  if (!in) {
    c.PrintText("Error de apertura archivo");
    c.Present();
    return 1;
  }
  std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> linea = SplitHelpText(raw);
  const int n = static_cast<int>(linea.size());
  // Index of the last line, held at 0 for an empty file.
  const int last = std::max(n - 1, 0);
  c.SetColours(2, 0);
  c.ClearScreen();
  c.MoveCursor(1, 1);
  c.SetColours(0, 1);
  std::string title = " Lector de Ayuda para Zorvel";
  title.resize(kColumns, ' ');
  c.PrintText(title);
  int first = 0, cur = 0;
  print_text(c, linea, 0);
  const std::string status =
      Tx(" Tiene " + std::to_string(n) +
         " líneas. [Esc] para volver a zorvel. Ini,Fin,RePa,AvPa,arriba,abajo");
  while (true) {
    c.SetColours(0, 1);
    c.MoveCursor(25, 1);
    c.PrintText(status);
    // Line first is on row 2, under the title: with first 20 and cur 30 the cursor goes to row 12.
    c.MoveCursor(cur - first + 2, 1, true);
    std::string key;
    while (key.empty()) key = c.ReadKeyWaiting();
    // One-byte keys are plain characters, of which only Esc acts; the longer ones carry a scan
    // code.
    if (key.size() == 1) {
      if (key[0] == scan::Esc) break;
      continue;
    }
    switch (ScanCode(key)) {
      case scan::Home:
        first = cur = 0;
        print_text(c, linea, 0);
        break;
      case scan::Up:
        if (cur > first) {
          --cur;
        } else if (first > 0) {
          --first;
          cur = first;
          print_text(c, linea, first);
        }
        break;
      case scan::PgUp:
        first = first - 22 > 0 ? first - 22 : 0;
        print_text(c, linea, first);
        cur = first;
        break;
      case scan::End:
        first = std::max(0, last - 22);
        cur = last;
        print_text(c, linea, first);
        break;
      case scan::Down:
        if (cur < first + 22) {
          ++cur;
        } else if (first + 22 < last) {
          ++first;
          cur = first + 22;
          print_text(c, linea, first);
        }
        break;
      case scan::PgDn:
        // The inner limit stops at the last full page, and the outer one keeps a short text from
        // starting below 0.
        first = std::max(0, std::min(first + 22, last - 22));
        print_text(c, linea, first);
        cur = first + 22;
        break;
      default:
        break;
    }
  }
  c.SetColours(7, 0);
  c.ClearScreen();
  c.Present();
  return 0;
}
