#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/bird_base.h"
#include "data/season_file.h"
#include "data/text_field.h"
#include "genealogy/genera.h"
#include "genealogy/regeneration.h"
#include "shell/field_editor.h"
#include "shell/field_sequence.h"
#include "shell/screen_files.h"
#include "shell/screenkit.h"
#include "text/cp437.h"

namespace {

// Shows who and which season is being read, and turns the spinner.
class ScreenProgress : public RegenerationProgress {
 public:
  explicit ScreenProgress(Program& p) : p_(p), spinner_(p, p.baseSpinner) {}
  void Breeder(const BreederRecord& b) override {
    p_.console.MoveCursor(9, 43);
    p_.console.PrintText(std::string(b.breederNumber, sizeof b.breederNumber));
  }
  void Year(long year) override {
    p_.console.MoveCursor(9, 55);
    p_.console.PrintText(std::to_string(year));
  }
  void Tick() override { spinner_.Tick(); }
  void AdultLeftOut() override { ++leftOut; }
  void YoungRingNoted(const YoungRingNote& note) override {
    Noted& n = note.fault == YoungRingFault::OtherBreeder ? otherBreeder : tooLong;
    if (n.count++ == 0) n.first = note;
  }
  long leftOut = 0;
  struct Noted {
    long count = 0;
    YoungRingNote first{};
  } otherBreeder, tooLong;

 private:
  Program& p_;
  SpinnerProgress spinner_;
};

void DrawRegenerationInput(Program& p, const std::string& firstText, const std::string& lastText) {
  DrawScreenHeader(p);
  PrintAt(p, 4, 14, "Regenerar base de pajaros.");
  PrintAt(p, 6, 5, "Año de inicio:");
  PrintAt(p, 6, 26, "Año de fin:");
  PrintAt(p, 24, 3, " Introduce año de inicio y fin. [Fin] para generar arbol, [Esc] para salir ");
  // Which seasons there are, since only the years typed go into the base.
  long first = 0, last = 0;
  PrintAt(p, 20, 5,
          SeasonSpan(p.dir, first, last)
              ? "Temporadas en disco: " + std::to_string(first) + "-" + std::to_string(last)
              : std::string("Temporadas en disco: ninguna"));
  PrintAt(p, 21, 5, std::string(74, ' '));
  PrintAt(p, 22, 5, std::string(74, ' '));
  // What was typed stays in its field when the screen is drawn again.
  p.console.MoveCursor(6, 20);
  p.console.PrintText(firstText.substr(0, 4));
  p.console.MoveCursor(6, 38);
  p.console.PrintText(lastText.substr(0, 4));
}

// The two year fields; false when the user cancels. Up or Down on the last one goes back to the
// first.
bool AskYearRange(Program& p, std::string& firstText, std::string& lastText) {
  std::vector<SequenceField> fields = {{6, 20, 4, 4, firstText}, {6, 38, 4, 4, lastText}};
  const bool done = RunFieldSequence(p, fields, [](int16_t result, size_t field, size_t) {
    switch (result) {
      case EditAccept:
        return field == 0 ? FieldStep::Next : FieldStep::End;
      case EditFinish:
        return FieldStep::End;
      case EditCancel:
        return FieldStep::Cancel;
      default:
        return field == 0 ? FieldStep::Stay : FieldStep::First;
    }
  });
  firstText = fields[0].text;
  lastText = fields[1].text;
  return done;
}

// "Las temporadas 2019, 2024-2025 están en el disco y no entrarán en la base.", of the seasons
// on disk outside the range; empty when there is none.
std::string SeasonsLeftOut(const std::vector<long>& onDisk, long first, long last) {
  std::vector<std::string> runs;
  size_t count = 0;
  for (size_t i = 0; i < onDisk.size(); ++i) {
    if (onDisk[i] >= first && onDisk[i] <= last) continue;
    size_t j = i;
    while (j + 1 < onDisk.size() && onDisk[j + 1] == onDisk[j] + 1 &&
           !(onDisk[j + 1] >= first && onDisk[j + 1] <= last))
      ++j;
    runs.push_back(std::to_string(onDisk[i]) + (j > i ? "-" + std::to_string(onDisk[j]) : ""));
    count += j - i + 1;
    i = j;
  }
  if (runs.empty()) return {};
  std::string years;
  for (size_t k = 0; k < runs.size(); ++k) years += (k ? ", " : "") + runs[k];
  return count == 1 ? "La temporada " + years + " está en el disco y no entrará en la base."
                    : "Las temporadas " + years + " están en el disco y no entrarán en la base.";
}

}  // namespace

void RegenerateBirdBase(Program& p) {
  // The fields start with the seasons on disk: the whole base, unless the breeder says otherwise.
  bool listed = false;  // the breeder file read: the seasons on disk are known
  const std::vector<long> onDisk = SeasonsOnDisk(p.dir, &listed);
  std::string firstText = onDisk.empty() ? "" : std::to_string(onDisk.front());
  std::string lastText = onDisk.empty() ? "" : std::to_string(onDisk.back());
  double first = 0, last = 0;
  while (true) {
    DrawRegenerationInput(p, firstText, lastText);
    if (!AskYearRange(p, firstText, lastText)) return;
    first = NumericValue(firstText);
    last = NumericValue(lastText);
    // A year is 1 to 9999: an exponent or a huge number would make the walk endless.
    if (first > last || first == 0 || last == 0 || !IsRangeYear(first) || !IsRangeYear(last))
      continue;
    // A base that leaves seasons out gives them no pedigree, and one of no season at all is
    // empty: asked before it is made.
    const long from = std::lround(std::nearbyint(first)), to = std::lround(std::nearbyint(last));
    std::string left = SeasonsLeftOut(onDisk, from, to);
    if (listed &&
        std::none_of(onDisk.begin(), onDisk.end(), [&](long y) { return y >= from && y <= to; }))
      left = "Entre " + std::to_string(from) + " y " + std::to_string(to) +
             " no hay ninguna temporada: la base quedará vacía.";
    if (left.empty()) break;
    SetColourRole(p, RoleAttention);
    p.console.MoveCursor(21, 5);
    p.console.PrintText(Tx(left).substr(0, 74));
    PrintAt(p, 22, 5, "¿Seguro? (s/n) ");
    SetColourRole(p, RoleNormal);
    if (AskYesNo(p) == 0) break;
  }
  PrintAt(p, 9, 14, "Buscando pájaros del criador:");
  PrintAt(p, 9, 50, "Año:");
  PrintAt(p, 14, 17, "Espera un momento, por favor");
  PrintAt(p, 12, 23, "Procesando [ ]");
  AdvanceSpinner(p);
  p.console.Present();
  ScreenProgress progress(p);
  std::string error;
  bool ok = RebuildBirdBase(p.dir, std::lround(std::nearbyint(first)),
                            std::lround(std::nearbyint(last)), progress, error);
  p.birdBases.Forget();  // the old base's file is gone
  p.inbreedingBases.Forget();
  if (ok) {
    // Every bird's F, kept beside the new base for the cards, the plan and the Consanguinidad
    // screen; [Esc] leaves it for the first of them that needs it.
    std::shared_ptr<const BaseInbreeding> kept;
    if (const auto base = p.birdBases.Open(p.dir, nullptr, false); !base->Failed())
      OpenInbreedingFor(p, *base, 16, kept);
  }
  SetColourRole(p, RoleNormal);
  p.console.ClearScreen();
  if (!ok) {
    ShowMessage(p, Tx("No se ha podido regenerar la base; la anterior sigue intacta. ") + error);
    return;
  }
  if (progress.leftOut > 0)
    PrintAt(p, 20, 5,
            std::to_string(progress.leftOut) + (progress.leftOut == 1 ? " adulto" : " adultos") +
                " fuera de la base: su anilla no lleva el criador (12AB-001).");
  // The young rings the breeder has to mend, counted, with the first of each kind and its card.
  int row = 21;
  for (const ScreenProgress::Noted* n : {&progress.otherBreeder, &progress.tooLong}) {
    if (n->count == 0) continue;
    const bool other = n == &progress.otherBreeder;
    const std::string what =
        std::to_string(n->count) +
        (n->count == 1 ? Tx(" anilla de cría") : Tx(" anillas de crías")) +
        (other ? Tx(" con otro criador: ")
               : Tx(n->count == 1 ? " demasiado larga: " : " demasiado largas: ")) +
        n->first.ring + " (" + n->first.breeder + " " + std::to_string(n->first.season) +
        Tx(", pareja ") + std::to_string(n->first.pair) + ")";
    p.console.MoveCursor(row++, 5);
    p.console.PrintText(what.substr(0, 74));
  }
  ShowMessage(p, Tx("La Base de datos generales ha sido regenerada correctamente. ¡Gracias!"));
}
