/*
 * Searches one season's pair cards for a piece of text and shows the matches one at a time. The
 * kind picked in the menu decides both the question asked and the fields compared. The key is
 * trimmed and upper-cased once, the season file is read whole into memory, and its cards are
 * tested in file order. Running out of cards leads back to the menu, while declining to go on
 * leaves the search altogether.
 */
#include "pairs/pair_searches.h"

#include <cstring>
#include <string>
#include <vector>

#include "data/pair_record.h"
#include "data/season_file.h"
#include "data/text_field.h"
#include "pairs/menu_prompt.h"
#include "pairs/pair_card.h"
#include "shell/field_editor.h"
#include "shell/menu_widget.h"
#include "shell/screenkit.h"
#include "text/cp437.h"

namespace {

// A menu item's row and text, together with the prompt and the field geometry handed to EditField
// when that item is chosen.
struct SearchKind {
  int row;
  const char* item;
  const char* prompt;
  int column, width, maxLength;
};

// Kind n sits at index n - 1, so the order must follow the case numbers in Matches. The last entry
// can do without a prompt because SearchPairs returns on kind 6 before reading it.
constexpr SearchKind kKinds[] = {
    {8, "[1] Por VARIEDAD ", "Introduce la clave para busqueda por  Variedad: ", 50, 20, 40},
    {9, "[2] Por ANILLA", "Introduce la clave para busqueda por  anilla: ", 50, 8, 10},
    {10, "[3] Por AÑO", "Introduce la clave para busqueda por  año: ", 50, 4, 4},
    {11, "[4] Por PROCEDENCIA", "Introduce la clave para busqueda por  procedencia: ", 55, 20, 35},
    {12, "[5] Anillas de HIJOS", "Introduce la clave para buscar anilla hijo:  ", 50, 8, 50},
    {13, "[6] Menu Anterior", nullptr, 0, 0, 0},
};

// Only the field is upper-cased here, so the key must arrive in upper case. The match may fall
// anywhere in the field: 99 finds 1999. An empty key is found in any field.
bool Contains(const char* field, size_t width, const std::string& key) {
  return ToUpper(std::string_view(field, width)).find(key) != std::string::npos;
}

// The width comes from the array type, so the whole field is compared and no terminator is needed.
template <size_t N>
bool Contains(const char (&field)[N], const std::string& key) {
  return Contains(field, N, key);
}

bool Matches(const PairRecord& r, int kind, const std::string& key) {
  switch (kind) {
    case 1:
      return Contains(r.male.variety, key) || Contains(r.female.variety, key);
    case 2:
      return Contains(r.male.ring, key) || Contains(r.female.ring, key);
    case 3:
      return Contains(r.male.year, key) || Contains(r.female.year, key);
    case 4:
      return Contains(r.male.origin, key) || Contains(r.female.origin, key);
    // Kind 5 lands here: one clutch with a matching ring is enough to select the card.
    default:
      for (const LayingEntry& c : r.clutches)
        if (Contains(c.rings, key)) return true;
      return false;
  }
}

// The menu of search kinds; returns the kind chosen with Enter (6 leaves). The cursor is kept.
int ChooseSearch(Program& p, const BreederRecord& breeder, int& cursor) {
  static const MenuLayout kMenu = [] {
    MenuLayout m{6, 6, " BUSQUEDA DE PAREJAS ", 7, false, '1', '7', {}};
    for (int i = 1; i <= 6; ++i) m.items.push_back({i, kKinds[i - 1].row, kKinds[i - 1].item});
    return m;
  }();
  DrawScreenHeader(p);
  PrintAt(p, 3, 50, "N. de criador  : ");
  p.console.PrintText(std::string_view(breeder.breederNumber, 4));
  PrintAt(p, 4, 50, "Año de Trabajo : ");
  p.console.PrintText(std::string_view(breeder.workingYear, 4));
  DrawFrame(p, 6, 4, 15, 31);
  return ChooseMenuItem(p, kMenu, cursor, [&](Program& q) { DrawBreederMenuPrompt(q, breeder); });
}

}  // namespace

void SearchPairs(Program& p, BreederRecord& breeder) {
  const CardBirdBase birds(p);  // one opening for every card the screen shows
  int cursor = 1;
  while (true) {
    const int kind = ChooseSearch(p, breeder, cursor);
    DrawScreenHeader(p);
    if (kind == 6) return;
    const SearchKind& k = kKinds[kind - 1];
    PrintAt(p, 3, 3, k.prompt);
    std::string oldValue(k.maxLength, ' '), typed;
    int16_t result = 0;
    EditField(p, oldValue, typed, 3, k.column, k.width, k.maxLength, result);
    // However the field was left, what it holds is the key.
    const std::string key = ToUpper(TrimRight(typed));

    SeasonFile file(p.dir, breeder.breederNumber, breeder.workingYear);
    std::vector<PairRecord> pairs;
    // A name that cannot be a file name holds no pair; a file that cannot be read is a failure.
    if (!file.Refused() && (!file.IsOpen() || !file.ReadAllAs(pairs))) {
      ShowFailure(p, Tx("No se puede leer el archivo de parejas. ") + file.Error());
      continue;
    }
    // n is the card's position in the file counted from 1, not its place among the matches.
    for (size_t n = 1; n <= pairs.size(); ++n) {
      p.CurrentPair = pairs[n - 1];
      if (!Matches(p.CurrentPair, kind, key)) continue;
      DrawPairCard(p, "BUSQUEDA DE PAREJAS ");
      ShowPair(p, breeder, static_cast<long>(n));
      PrintAt(p, 25, 1, "¿Deseas continuar buscando? (s/n) ");
      // Only an answer of 0 goes on to the next match.
      if (AskYesNo(p) != 0) return;
    }
    file.Close();
    PrintAt(p, 25, 1, "No se han encontrado mas fichas, pulsa una tecla para continuar");
    WaitKey(p);
  }
}
