#include "pairs/pair_maintenance.h"

#include <cmath>
#include <string>

#include "data/pair_record.h"
#include "data/season_file.h"
#include "data/text_field.h"
#include "pairs/card_editor.h"
#include "pairs/pair_card.h"
#include "shell/field_editor.h"
#include "shell/screenkit.h"
#include "text/cp437.h"

namespace {

constexpr int kReadFailed = -100;

// The season file opened for one operation; false (after telling the user) when it cannot be.
bool OpenSeason(Program& p, RecordFile& f) {
  if (f.Refused()) {
    ShowFailure(
        p,
        Tx("El número de criador o el año de cría no sirven como nombre de archivo de parejas."));
    return false;
  }
  if (!f.IsOpen()) {
    ShowFailure(p, Tx("No se puede abrir el archivo de parejas. ") + f.Error());
    return false;
  }
  return true;
}

bool ReadPair(Program& p, const BreederRecord& b, long n) {
  SeasonFile f(p.dir, b.breederNumber, b.workingYear);
  if (!OpenSeason(p, f)) return false;
  if (!f.Read(n, &p.CurrentPair)) {
    ShowFailure(p, Tx("No se puede leer la pareja. ") + f.Error());
    return false;
  }
  return true;
}

// Writes CurrentPair as record n (count + 1 when n is 0) and marks the pair data changed.
bool WritePair(Program& p, const BreederRecord& b, long n) {
  std::string error;
  if (!WriteSeasonPair(p.dir, b.breederNumber, b.workingYear, n, p.CurrentPair, error)) {
    ShowFailure(p, Tx("La pareja no se ha guardado. ") + error);
    return false;
  }
  p.PairDataChanged = 1;
  return true;
}

// Questions stand on row 25 in the attention colours.
int Ask(Program& p, std::string_view question) {
  return AskAtBottom(p, RoleAttention, question);
}

void ClearRow25(Program& p) {
  ClearBottomRow(p, 76);
}

// The card's season as the file holds it now, for the card's warnings.
CardSeason SeasonOf(Program& p, const BreederRecord& b, long number) {
  CardSeason season{Trimmed(b.breederNumber), {}, number};
  SeasonFile f(p.dir, b.breederNumber, b.workingYear);
  if (f.IsOpen() && !f.ReadAllAs(season.cards)) season.cards.clear();
  return season;
}

// Edits the card until the user is sure of it. The confirmation takes "s" to save; [ESC] leaves
// without saving; any other key goes back to the card with what was typed, as the help line
// says. True when the card is to be saved.
bool EditUntilConfirmed(Program& p, const CardSeason& season, std::string_view question) {
  while (true) {
    EditPairCard(p, p.CurrentPair, season);
    ShowHelpLine(p, " [S] Guarda la ficha. [N] Vuelve a ella. [ESC] Sale sin guardar. ");
    SetColourRole(p, RoleAttention);
    PrintAt(p, 25, 1, question);
    const std::string key = WaitKey(p);
    if (key == "s" || key == "S") return true;
    if (key == keys::Esc) return false;
    ClearRow25(p);
  }
}

}  // namespace

void AddPairs(Program& p, BreederRecord& breeder) {
  const CardBirdBase birds(p);  // one opening for every card the screen shows
  while (true) {
    long count;
    {
      SeasonFile f(p.dir, breeder.breederNumber, breeder.workingYear);
      if (!OpenSeason(p, f)) return;
      count = f.Count();
    }
    ClearPair(p.CurrentPair);
    p.CurrentPair.status = BeingAdded;
    DrawPairCard(p, "ALTAS ");
    ShowPair(p, breeder, count + 1);
    if (EditUntilConfirmed(p, SeasonOf(p, breeder, 0),
                           " ¿Los datos son correctos y deseas dar el alta? (s/n) ")) {
      p.CurrentPair.status = Active;
      if (!WritePair(p, breeder, 0)) return;
    }
    ClearRow25(p);
    if (Ask(p, "Deseas continuar dando altas? (s/n) ") != 0) return;
  }
}

int ChoosePair(Program& p, const BreederRecord& breeder, long& selected, const char* help,
               bool takeTyped, long& typed) {
  ShowHelpLine(p, help);
  std::string oldValue = std::to_string(selected), newValue;
  int16_t result = 0;
  EditField(p, oldValue, newValue, 3, 15, 4, 4, result);
  if (result == EditFinish) return result;
  if (result == EditAccept) {
    typed = std::lround(std::nearbyint(NumericValue(newValue)));
    if (takeTyped) selected = typed;
  } else {
    selected += result;
  }
  const long count = CountPairs(p.dir, breeder.breederNumber, breeder.workingYear);
  if (selected < 1) selected = count;
  if (selected > count) selected = 1;
  return ReadPair(p, breeder, selected) ? result : kReadFailed;
}

namespace {

// The drop and modify screens open on the season's last pair; 0 when there is none to show.
long OpenOnLastPair(Program& p, const BreederRecord& breeder, const char* title,
                    const char* noPairs) {
  long count = 0;
  std::string error;
  if (!CountPairs(p.dir, breeder.breederNumber, breeder.workingYear, count, error)) {
    ShowFailure(p, Tx("No se puede leer el archivo de parejas. ") + error);
    return 0;
  }
  if (count == 0) {
    ShowFailure(p, Tx(noPairs));
    return 0;
  }
  if (!ReadPair(p, breeder, count)) return 0;
  DrawPairCard(p, title);
  ShowPair(p, breeder, count);
  return count;
}

}  // namespace

void DropPairs(Program& p, BreederRecord& breeder) {
  const CardBirdBase birds(p);  // one opening for every card the screen shows
  long selected = OpenOnLastPair(
      p, breeder, "BAJAS ", "Para dar de baja una pareja, tiene que estar dada de alta primero.");
  long typed = 0;
  if (selected == 0) return;
  while (true) {
    int result =
        ChoosePair(p, breeder, selected,
                   " Cursor arriba, abajo. [Enter] Da de baja. [Fin] Abandona", true, typed);
    if (result == EditFinish || result == kReadFailed) return;
    ShowPair(p, breeder, selected);
    if (result != EditAccept) continue;
    if (Ask(p, " ¿Realmente deseas dar de baja esta pareja? (s/n) ") == 0) {
      p.CurrentPair.status = Dropped;
      if (!WritePair(p, breeder, selected)) return;
    }
    ClearRow25(p);
    int more = Ask(p, "¿Deseas continuar dando de baja más parejas? (s/n) ");
    ClearRow25(p);
    if (more != 0) return;
  }
}

void ModifyPairs(Program& p, BreederRecord& breeder) {
  const CardBirdBase birds(p);  // one opening for every card the screen shows
  long selected =
      OpenOnLastPair(p, breeder, "MODIFICAR ",
                     "No hay parejas en este ejercicio. Hay que darlas de alta primero.");
  long typed = 0;
  if (selected == 0) return;
  while (true) {
    int result =
        ChoosePair(p, breeder, selected,
                   " Cursor arriba, abajo. [Fin] Abandona. [Enter] Modifica. ", false, typed);
    if (result == EditFinish || result == kReadFailed) return;
    if (result != EditAccept) {
      ShowPair(p, breeder, selected);
      continue;
    }
    if (typed < 1 || typed > CountPairs(p.dir, breeder.breederNumber, breeder.workingYear)) {
      ShowFailure(p, Tx("La pareja que has introducido no es correcta"));
      DrawPairCard(p, "MODIFICAR ");
      if (!ReadPair(p, breeder, selected)) return;
      ShowPair(p, breeder, selected);
      continue;
    }
    selected = typed;
    if (!ReadPair(p, breeder, selected)) return;
    const int16_t stored = p.CurrentPair.status;
    p.CurrentPair.status = BeingModified;
    ShowPair(p, breeder, selected);
    if (EditUntilConfirmed(p, SeasonOf(p, breeder, selected),
                           " ¿Los datos son correctos? (s/n) ")) {
      p.CurrentPair.status = Active;
      if (!WritePair(p, breeder, selected)) return;
    } else {
      p.CurrentPair.status = stored;
    }
    ClearRow25(p);
    if (Ask(p, "Deseas continuar modificando parejas? (s/n) ") != 0) {
      ClearRow25(p);
      return;
    }
    ShowPair(p, breeder, selected);
    ClearRow25(p);
  }
}
