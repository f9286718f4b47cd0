/*
 * Asks for a bird and a range of years, then lists the bird's children under each year. The form
 * repeats until the range is usable; only then is the base opened and searched, once for the whole
 * range. The children found are pointers obtained from the reader, so the reader is held until the
 * listing is done.
 */
#include <cmath>
#include <string>
#include <vector>

#include "data/bird_base.h"
#include "data/bird_base_reader.h"
#include "data/season_file.h"
#include "data/text_field.h"
#include "genealogy/bird_search_input.h"
#include "genealogy/descendant_search.h"
#include "genealogy/genera.h"
#include "shell/field_sequence.h"
#include "shell/screen_files.h"
#include "shell/screenkit.h"
#include "text/cp437.h"

namespace {

void DrawInput(Program& p, const std::vector<SequenceField>& fields) {
  DrawBirdSearchInput(p, "Busqueda de descendientes.");
  PrintAt(p, 7, 50, "Inicio:");
  PrintAt(p, 7, 64, "Final:");
  for (const SequenceField& f : fields) {
    p.console.MoveCursor(f.row, f.column);
    // Cut to the field's width, so that no text runs into the label to its right.
    p.console.PrintText(f.text.substr(0, f.width));
  }
}

// "║   " and the child's breeder number, "-" and its ring at column 9, ": " and its variety at
// column 17, on one line.
void ListChild(Program& p, const BirdRecord& child) {
  Console& c = p.console;
  const BirdKeyParts parts = SplitBirdKey(child.birdKey);
  c.PrintText(Tx("║   ") + parts.breederNumber);
  // Moving the cursor instead of padding keeps the dash at column 9 when the breeder number is
  // shorter than four characters.
  c.MoveCursor(c.CursorRow(), 9);
  c.PrintText("-" + parts.ring);
  c.MoveCursor(c.CursorRow(), 17);
  c.PrintLine(": " + Trimmed(child.variety));
}

}  // namespace

void ShowDescendants(Program& p) {
  // Breeder, ring, year, first year, last year: BirdSearchKey reads the first three by index, the
  // loop below the last two. They live outside the loop so that a refused range comes back with
  // its texts.
  std::vector<SequenceField> fields = {{7, 17, 4, 4, ""},
                                       {7, 31, 6, 6, ""},
                                       {7, 44, 4, 4, ""},
                                       {7, 58, 4, 4, ""},
                                       {7, 71, 4, 4, ""}};
  double first = 0, last = 0;
  while (true) {
    DrawInput(p, fields);
    if (!RunFieldSequence(p, fields, SearchFormRule)) return;
    first = NumericValue(fields[3].text);
    last = NumericValue(fields[4].text);
    // A year is 0 to 9999: an exponent or a huge number would list for hours.
    if (!(first > last) && IsRangeYear(first) && IsRangeYear(last)) break;
  }
  const std::string key = BirdSearchKey(fields);
  Console& c = p.console;
  c.ClearScreen();
  c.MoveCursor(1, 1);
  c.PrintLine(key);
  const auto opened = OpenBirdBaseFor(p);
  if (!opened) return;
  const BirdBaseReader& base = *opened;
  const long firstYear = std::lround(first), lastYear = std::lround(last);
  const Descendants found = FindDescendants(base, key, firstYear, lastYear);
  // Asked after the search and before anything found is shown: on true the screen ends with no
  // list.
  if (ShowChangedBase(p, base)) return;
  if (found.bird) {
    const BirdKeyParts parts = SplitBirdKey(found.bird->birdKey);
    c.PrintLine("Variedad: " + Trimmed(found.bird->variety));
    c.PrintLine(Tx("Año: ") + parts.year + " Criador: " + parts.breederNumber +
                " Anilla: " + parts.ring);
    // Walks the years and not the map, so a year without children still gets its heading: 2019 to
    // 2021 with young only in 2020 prints three headings and one group.
    for (long year = firstYear; year <= lastYear; ++year) {
      c.PrintLine(Tx("╠═ Año:") + " " + std::to_string(year) + " ");
      const auto children = found.byYear.find(year);
      if (children == found.byYear.end()) continue;
      for (const BirdRecord* child : children->second) ListChild(p, *child);
    }
  }
  PrintAt(p, 23, 1, "Pulsa una tecla para continuar");
  WaitKey(p);
}
