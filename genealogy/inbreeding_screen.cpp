// "[5] Consanguinidad": the F of a bird, or of the young of a male and a hen, with the common
// ancestors and their shares, as the tool gives it.
#include <algorithm>
#include <string>
#include <vector>

#include "data/bird_base.h"
#include "data/bird_base_reader.h"
#include "data/bird_name.h"
#include "breeding/inbreeding_summary.h"
#include "data/text_field.h"
#include "genealogy/genera.h"
#include "shell/field_sequence.h"
#include "shell/screen_files.h"
#include "shell/screenkit.h"
#include "text/cp437.h"
#include "text/spanish_numbers.h"

namespace {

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
}

void ShowResult(Program& p, const InbreedingSummary& s, const BirdNames& names) {
  const bool pair = s.keys.size() == 2;
  const auto draw = [&](bool more) {
    DrawScreenHeader(p);
    PrintAt(p, 1, 40, " CONSANGUINIDAD ");
    if (pair) {
      PrintAt(p, 3, 3, "Macho:  " + cp437::ToUtf8(names.Name(s.keys[0], s.varieties[0])));
      PrintAt(p, 4, 3, "Hembra: " + cp437::ToUtf8(names.Name(s.keys[1], s.varieties[1])));
    } else {
      PrintAt(p, 3, 3, "Pájaro: " + cp437::ToUtf8(names.Name(s.keys[0], s.varieties[0])));
    }
    // From one cousin mating's F on, the figure stands in the attention colours.
    SetColourRole(p, s.f >= 0.0625 ? RoleAttention : RoleNormal);
    PrintAt(p, 6, 3,
            std::string(pair ? "F de sus crías: " : "Coeficiente de consanguinidad (F): ") +
                PercentText(s.f));
    SetColourRole(p, RoleNormal);
    PrintAt(p, 7, 3, "Generaciones de pedigrí usadas: " + std::to_string(s.generations));
    const std::string last =
        s.commonGenerations
            ? " de las últimas " + std::to_string(s.commonGenerations) + " generaciones"
            : "";
    PrintAt(p, 9, 3,
            s.common.empty() ? "No hay antepasados comunes" + last + "."
                             : "Antepasados comunes" + last + " y su aportación:");
    PrintAt(p, 23, 3,
            more ? "Hay más: pulsa una tecla para ver la página siguiente"
                 : "Pulsa una tecla para continuar");
  };
  size_t shown = 0;
  do {
    const bool more = s.common.size() - shown > kSharesPerPage;
    draw(more);
    for (int row = kFirstShareRow; row < kFirstShareRow + kSharesPerPage && shown < s.common.size();
         ++row, ++shown) {
      const AncestorShare& a = s.common[shown];
      std::string name = cp437::ToUtf8(names.Name(a.key, a.variety));
      PrintAt(p, row, 5, name.substr(0, 60));
      PrintAt(p, row, 68, PercentText(a.share));
    }
    WaitKey(p);
  } while (shown < s.common.size());
}

}  // namespace

void ShowInbreeding(Program& p) {
  std::vector<SequenceField> fields = {{7, 17, 4, 4, ""}, {7, 31, 7, 7, ""}, {7, 44, 4, 4, ""},
                                       {9, 17, 4, 4, ""}, {9, 31, 7, 7, ""}, {9, 44, 4, 4, ""}};
  DrawInput(p);
  if (!RunFieldSequence(p, fields, SearchFormRule)) return;
  std::vector<std::string> keys = {SearchBirdKey(fields[0].text, fields[1].text, fields[2].text)};
  const std::string hen = SearchBirdKey(fields[3].text, fields[4].text, fields[5].text);
  if (!hen.empty()) keys.push_back(hen);
  PrintAt(p, 12, 21, "Calculando... Espera un momento, por favor.");
  p.console.Present();
  const auto opened = OpenBirdBaseFor(p, nullptr, false);
  if (!opened) return;
  const BirdBaseReader& base = *opened;
  const BirdNames names = BirdNames::OfDataDirectory(p.dir);
  const InbreedingSummary s = SummarizeInbreeding(base, keys);
  if (s.outcome == InbreedingSummary::Loop) {
    ShowFailure(p, s.error);
    return;
  }
  if (s.outcome == InbreedingSummary::NotInBase) {
    ShowFailure(p, Tx("No está en la base general: ") + names.Name(s.missingKey) +
                       Tx(". Si es nuevo, regenera la base."));
    return;
  }
  ShowResult(p, s, names);
}
