/*
 * Asks for a first and a last year and rebuilds the bird base for them. The form repeats until
 * both years are usable; then the waiting screen is drawn and RebuildBirdBase runs with a
 * ScreenProgress, whose calls overwrite the breeder, the year and the spinner in place. The
 * outcome is told on a cleared screen.
 */
#include <chrono>
#include <cmath>

#include "data/bird_base.h"
#include "data/text_field.h"
#include "genealogy/regeneration.h"
#include "shell/cp437.h"
#include "shell/field_editor.h"
#include "shell/screenkit.h"
#include "shell/screens.h"

namespace {

// Shows who and which season is being read; the spinner turns a few times a second, so that a
// fast regeneration does not spend its time drawing.
class ScreenProgress : public RegenerationProgress {
 public:
  explicit ScreenProgress(Program& p) : p_(p) {}
  void Breeder(const BreederRecord& b) override {
    p_.console.MoveCursor(9, 43);
    // Built from the array's size and not up to a terminator, so each number has the same length
    // and covers the one before it.
    p_.console.PrintText(std::string(b.breederNumber, sizeof b.breederNumber));
  }
  void Year(long year) override {
    p_.console.MoveCursor(9, 55);
    p_.console.PrintText(std::to_string(year));
  }
  void Tick() override {
    // One call in 256 reads the clock, and of those only one at least 80 ms after the last drawing
    // goes on to draw.
    if ((++ticks_ & 255) != 0) return;
    auto now = std::chrono::steady_clock::now();
    if (now - shown_ < std::chrono::milliseconds(80)) return;
    shown_ = now;
    AdvanceSpinner(p_);
    p_.console.Present();
  }

 private:
  Program& p_;
  unsigned ticks_ = 0;
  std::chrono::steady_clock::time_point shown_{};
};

void DrawRegenerationInput(Program& p) {
  DrawScreenHeader(p);
  PrintAt(p, 4, 14, "Regenerar base de pajaros.");
  PrintAt(p, 6, 5, "Año de inicio:");
  PrintAt(p, 6, 26, "Año de fin:");
  PrintAt(p, 24, 3, " Introduce año de inicio y fin. [Fin] para generar arbol, [Esc] para salir ");
}

// The two year fields; false when the user cancels.
bool AskYearRange(Program& p, std::string& firstText, std::string& lastText) {
  std::string typed;
  int16_t result = 0;
  // A result that is not cancel, finish or accept starts again at the first field. From the second
  // field this is a way back, with the first year already kept.
  while (true) {
    EditField(p, firstText, typed, 6, 20, 4, 4, result);
    if (result == EditCancel) return false;
    if (result == EditFinish) return true;
    if (result != EditAccept) continue;
    firstText = typed;
    EditField(p, lastText, typed, 6, 38, 4, 4, result);
    if (result == EditCancel) return false;
    if (result == EditAccept) lastText = typed;
    if (result == EditAccept || result == EditFinish) return true;
  }
}

}  // namespace

void RegenerateBirdBase(Program& p) {
  std::string firstText, lastText;
  double first = 0, last = 0;
  while (true) {
    DrawRegenerationInput(p);
    if (!AskYearRange(p, firstText, lastText)) return;
    first = NumericValue(firstText);
    last = NumericValue(lastText);
    // Equal years pass and make a range of one season; a zero or a reversed range brings the form
    // back.
    if (!(first > last) && first != 0 && last != 0) break;
  }
  PrintAt(p, 9, 14, "Buscando pájaros del criador:");
  PrintAt(p, 9, 50, "Año:");
  PrintAt(p, 14, 17, "Espera un momento, por favor");
  PrintAt(p, 12, 23, "Procesando [ ]");
  AdvanceSpinner(p);
  // The rebuild runs within this same call, so the waiting text has to reach the screen before it
  // starts.
  p.console.Present();
  ScreenProgress progress(p);
  std::string error;
  bool ok = RebuildBirdBase(p.dir, std::lround(std::nearbyint(first)),
                            std::lround(std::nearbyint(last)), progress, error);
  SetColourRole(p, RoleNormal);
  p.console.ClearScreen();
  if (!ok) {
    ShowMessage(p, Tx("No se ha podido regenerar la base; la anterior sigue intacta. ") + error);
    return;
  }
  ShowMessage(p, Tx("La Base de datos generales ha sido regenerada correctamente. ¡Gracias!"));
}
