// "[5] Consanguinidad": the F of a bird, or of the young of a male and a hen, with the common
// ancestors and their shares, as the tool gives it.
#include <algorithm>
#include <string>
#include <vector>

#include "breeding/inbreeding_summary.h"
#include "data/bird_base.h"
#include "data/bird_base_origin.h"
#include "data/bird_base_reader.h"
#include "data/bird_name.h"
#include "data/text_field.h"
#include "genealogy/genera.h"
#include "shell/field_sequence.h"
#include "shell/screen_files.h"
#include "shell/screenkit.h"
#include "text/cp437.h"

namespace {

// The shares take rows 10 to 21, below the heading lines and clear of the prompt on row 23.
constexpr int kFirstShareRow = 10, kSharesPerPage = 12;

void DrawInput(Program& p) {
  DrawScreenHeader(p);
  PrintAt(p, 3, 27, "Consanguinidad.");
  PrintAt(p, 5, 8, "Un pájaro, o el macho y la hembra de una pareja:");
  for (int row : {7, 9}) {
    PrintAt(p, row, 8, "Criador:");
    PrintAt(p, row, 23, "Anilla:");
    PrintAt(p, row, 39, "Año:");
  }
  PrintAt(p, 7, 50, "(el pájaro o el macho)");
  PrintAt(p, 9, 50, "(la hembra, o nada)");
  PrintAt(p, 24, 3, " Introduce un pájaro, o macho y hembra. [Fin] calcula, [Esc] sale ");
  ShowStaleBase(p);
}

// Shows the result a page at a time. Each page repaints the heading through draw and then adds its
// shares; the loop tests at its end, so a result with no shares is still shown once. With 25
// shares the pages hold 12, 12 and 1.
void ShowResult(Program& p, const InbreedingLines& lines, bool stale) {
  const auto draw = [&](bool more) {
    DrawScreenHeader(p);
    PrintAt(p, 1, 40, " CONSANGUINIDAD ");
    if (stale) {
      SetColourRole(p, RoleAttention);
      PrintAt(p, 2, 3, kStaleBaseLine);
      SetColourRole(p, RoleNormal);
    }
    // The birds have rows 3 to 5 at most, as the F is written on row 6.
    for (size_t i = 0; i < lines.birds.size(); ++i) {
      p.console.MoveCursor(3 + static_cast<int>(i), 3);
      p.console.PrintText(lines.birds[i].substr(0, 76));
    }
    // From one cousin mating's F on, the figure stands out.
    SetColourRole(p, lines.marked ? RoleMark : RoleNormal);
    p.console.MoveCursor(6, 3);
    p.console.PrintText(lines.f);
    SetColourRole(p, RoleNormal);
    p.console.MoveCursor(7, 3);
    p.console.PrintText(lines.generations);
    p.console.MoveCursor(8, 3);
    p.console.PrintText(lines.reference);
    p.console.MoveCursor(9, 3);
    p.console.PrintText(lines.common);
    PrintAt(p, 23, 3,
            more ? "Hay más: pulsa una tecla para ver la página siguiente"
                 : "Pulsa una tecla para continuar");
  };
  size_t shown = 0;
  do {
    // Here shown is at most the number of shares, so the unsigned subtraction cannot wrap. Exactly
    // 12 left is a last page, not one with more to come.
    const bool more = lines.shares.size() - shown > kSharesPerPage;
    draw(more);
    for (int row = kFirstShareRow;
         row < kFirstShareRow + kSharesPerPage && shown < lines.shares.size(); ++row, ++shown) {
      p.console.MoveCursor(row, 5);
      // Sixty characters from column 5 end at column 64, clear of the share at column 68.
      p.console.PrintText(lines.shares[shown].name.substr(0, 60));
      p.console.MoveCursor(row, 68);
      p.console.PrintText(lines.shares[shown].share);
    }
    WaitKey(p);
  } while (shown < lines.shares.size());
}

}  // namespace

void ShowInbreeding(Program& p) {
  // The first three fields are the bird or the male, the last three the hen; the keys below are
  // formed from them by index.
  std::vector<SequenceField> fields = {{7, 17, 4, 4, ""}, {7, 31, 7, 7, ""}, {7, 44, 4, 4, ""},
                                       {9, 17, 4, 4, ""}, {9, 31, 7, 7, ""}, {9, 44, 4, 4, ""}};
  for (;;) {
    DrawInput(p);
    // Back from a stopped computation, the birds typed stay, shown where they were.
    for (const SequenceField& f : fields) {
      p.console.MoveCursor(f.row, f.column);
      p.console.PrintText(f.text);
    }
    if (!RunFieldSequence(p, fields, SearchFormRule)) return;
    // One key asks for the F of that bird, two for the F of the young of the pair. The hen's key
    // is added only when her fields form one.
    std::vector<std::string> keys = {SearchBirdKey(fields[0].text, fields[1].text, fields[2].text)};
    const std::string hen = SearchBirdKey(fields[3].text, fields[4].text, fields[5].text);
    if (!hen.empty()) keys.push_back(hen);
    PrintAt(p, 12, 21, "Calculando... Espera un momento, por favor.");
    p.console.Present();
    const auto opened = OpenBirdBaseFor(p, nullptr, false);
    if (!opened) return;
    const BirdBaseReader& base = *opened;
    const BirdNames names = BirdNames::OfDataDirectory(p.dir);
    // The base's F, worked out once: [Esc] goes back to the birds typed.
    std::shared_ptr<const BaseInbreeding> kept;
    if (!OpenInbreedingFor(p, base, 13, kept)) continue;
    // The summary gets a bare pointer, so kept has to stay in scope during this call.
    const InbreedingSummary s = SummarizeInbreeding(base, keys, 0, kept.get());
    // Asked once the figures are worked out and before they are shown, so that on true none
    // appear.
    if (ShowChangedBase(p, base)) return;
    if (s.outcome != InbreedingSummary::Worked) {
      ShowFailure(p, SummaryFailure(s, names));
      return;
    }
    ShowResult(p, SummaryLines(s, names), BirdBaseIsStale(p.dir));
    return;
  }
}
