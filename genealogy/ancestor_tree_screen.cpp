#include <memory>
#include <string>
#include <vector>

#include "breeding/kinship.h"
#include "data/bird_base.h"
#include "data/bird_base_reader.h"
#include "data/bird_name.h"
#include "data/text_field.h"
#include "genealogy/ancestor_tree.h"
#include "genealogy/bird_search_input.h"
#include "genealogy/genera.h"
#include "print/pedigree_certificate.h"
#include "shell/field_editor.h"
#include "shell/field_sequence.h"
#include "shell/print_screen.h"
#include "shell/screen_files.h"
#include "shell/screenkit.h"
#include "text/cp437.h"

namespace {

struct Markers {
  int column, maleRow, femaleRow;
};
// The diagram's markers of positions 1 to 7: the pair of ancestors of node x.
constexpr Markers kMarkers[8] = {{0, 0, 0}, {11, 6, 14}, {7, 4, 8},   {7, 12, 16},
                                 {3, 3, 5}, {3, 7, 9},   {3, 11, 13}, {3, 15, 17}};

void DrawDiagram(Program& p) {
  DrawScreenHeader(p);
  for (int row : {3, 7, 11, 15}) PrintAt(p, row, 3, "[M]══╗");
  for (int row : {5, 9, 13, 17}) PrintAt(p, row, 3, "[H]══╝");
  PrintAt(p, 4, 7, "[M]══╗");
  PrintAt(p, 12, 7, "[M]══╗");
  PrintAt(p, 8, 7, "[H]══╝");
  PrintAt(p, 16, 7, "[H]══╝");
  PrintAt(p, 6, 11, "[M]══╗");
  PrintAt(p, 14, 11, "[H]══╝");
  for (int row : {5, 7, 13, 15}) PrintAt(p, row, 12, "║");
  for (int row = 7; row <= 13; ++row) PrintAt(p, row, 16, "║");
  PrintAt(p, 10, 16, "╠═══╣");
  SetColourRole(p, RoleMale);
  PrintAt(p, 4, 19, "[M]");
  SetColourRole(p, RoleFemale);
  PrintAt(p, 16, 19, "[H]");
  SetColourRole(p, RoleNormal);
  for (int row : {3, 9, 15}) PrintAt(p, row, 20, "╔═ Variedad:");
  for (int row : {5, 11, 17}) {
    PrintAt(p, row, 20, "╚═ Criador:");
    PrintAt(p, row, 38, "Anilla:");
    PrintAt(p, row, 54, "Año:");
  }
}

// A key of 15 characters leaves at most 7 for the ring, between "Anilla:" and "Año:".
constexpr size_t kRingWidth = 7;

// A text written over a cell of fixed width, so that nothing of the bird shown before stays.
std::string Padded(const std::string& text, size_t width) {
  return text.size() < width ? text + std::string(width - text.size(), ' ') : text;
}

// One card: the variety on its first row, the parts of the key on its third.
void ShowCard(Program& p, int row, const BirdRecord& node, bool data, const char* noData) {
  Console& c = p.console;
  if (!data) {
    c.MoveCursor(row, 33);
    c.PrintText(Padded(Tx(noData), sizeof node.variety));
    c.MoveCursor(row + 2, 32);
    c.PrintText(std::string(4, ' '));
    c.MoveCursor(row + 2, 46);
    c.PrintText(std::string(kRingWidth, ' '));
    c.MoveCursor(row + 2, 59);
    c.PrintText(std::string(4, ' '));
    return;
  }
  const BirdKeyParts parts = SplitBirdKey(node.birdKey);
  c.MoveCursor(row, 33);
  c.PrintText(Whole(node.variety));
  c.MoveCursor(row + 2, 32);
  c.PrintText(parts.breederNumber);
  c.MoveCursor(row + 2, 46);
  // The tree shows a short remainder whole.
  c.PrintText(Padded(parts.remainder.size() <= 4 ? parts.remainder : parts.ring, kRingWidth));
  c.MoveCursor(row + 2, 59);
  c.PrintText(Padded(parts.year, 4));
}

void ShowCards(Program& p, const AncestorTree& t, int x) {
  SetColourRole(p, RoleNormal);
  ShowCard(p, 9, t.AncestorNodes[1], true, "");
  SetColourRole(p, RoleMale);
  ShowCard(p, 3, t.AncestorNodes[2 * x], HasData(t.AncestorNodes[2 * x]),
           "No hay datos disponibles del macho");
  SetColourRole(p, RoleFemale);
  ShowCard(p, 15, t.AncestorNodes[2 * x + 1], HasData(t.AncestorNodes[2 * x + 1]),
           "No hay datos disponibles de la hembra");
  SetColourRole(p, RoleNormal);
}

void DrawMarkers(Program& p, int x, bool highlighted) {
  const Markers& m = kMarkers[x];
  SetColourRole(p, highlighted ? RoleMale : RoleNormal);
  PrintAt(p, m.maleRow, m.column, "[M]");
  SetColourRole(p, highlighted ? RoleFemale : RoleNormal);
  PrintAt(p, m.femaleRow, m.column, "[H]");
  SetColourRole(p, RoleNormal);
}

// The position the cursor key leads to from x; x itself where it leads nowhere.
int Move(int x, int scanCode) {
  switch (scanCode) {
    case scan::Up:
      return x == 3 || x >= 5 ? x - 1 : x;
    case scan::Down:
      return x == 2 || (x >= 4 && x <= 6) ? x + 1 : x;
    case scan::Left:
      return x == 1 ? 2 : x == 2 ? 4 : x == 3 ? 6 : x;
    case scan::Right:
      return x == 2 || x == 3 ? 1 : x == 4 || x == 5 ? 2 : x == 6 || x == 7 ? 3 : x;
    default:
      return x;
  }
}

// The diagram with what we add to it: a loop in the pedigree marked, the certificate's key.
void DrawTreeScreen(Program& p, const AncestorTree& tree) {
  DrawDiagram(p);
  if (!tree.CycleKey.empty()) {
    // Drawn as recorded, but never as if it were a sound pedigree.
    SetColourRole(p, RoleAttention);
    PrintAt(p, 19, 3,
            "Ciclo en el pedigrí: " +
                cp437::ToUtf8(BirdNames::OfDataDirectory(p.dir).Name(tree.CycleKey)) +
                " es antepasado de sí mismo");
    SetColourRole(p, RoleNormal);
  }
  PrintAt(p, 20, 3, "[C] imprime el certificado de pedigrí de este pájaro");
}

// The certificate of the tree's bird, printed like the reports.
void PrintCertificate(Program& p, const BirdBaseReader& base, const std::string& key) {
  Pedigree pedigree;
  std::string error;
  const BirdNames names = BirdNames::OfDataDirectory(p.dir);
  std::shared_ptr<const BaseInbreeding> inbreeding;
  if (!OpenInbreedingFor(p, base, 23, inbreeding)) return;
  const bool loaded = pedigree.Load(base, {key}, -1, error, 0, InbreedingMethod::Cheaper,
                                    inbreeding ? &inbreeding->Pedigree() : nullptr);
  if (ShowChangedBase(p, base)) return;
  if (!loaded) {
    ShowFailure(p, LoopText(names.Name(pedigree.LoopKey())));
    return;
  }
  const int bird = pedigree.NodeOf(key);
  const PedigreeHeading heading = CertificateHeading(p.dir, base, names, key, inbreeding.get());
  std::string text;
  for (const std::string& line : PedigreeCertificateLines(pedigree, bird, heading))
    text += line + "\r\n";
  // The job keeps what it draws from: a printer may draw it after this screen is gone.
  const auto kept = std::make_shared<std::pair<Pedigree, PedigreeHeading>>(pedigree, heading);
  p.printer.Begin({"pedigri", "ZORVEL: certificado de pedigrí de " + cp437::ToUtf8(names.Name(key)),
                   [kept, bird](std::string& pdf, std::string& e) {
                     return PedigreeCertificatePdf(kept->first, bird, kept->second, pdf, e);
                   }});
  p.printer.Write(text + "\f\r\n");
  PrintAt(p, 13, 3, std::string(70, ' '));
  FinishPrintJob(p);
}

void Navigate(Program& p, const BirdBaseReader& base, const AncestorTree& tree) {
  int x = 1;
  ShowCards(p, tree, x);
  DrawMarkers(p, x, false);
  DrawMarkers(p, x, true);
  PrintAt(p, 22, 3, "Utiliza las teclas de cursor para moverte por el arbol");
  PrintAt(p, 23, 3, "Pulsa la tecla [Fin] para terminar");
  while (true) {
    const std::string key = WaitKey(p);
    if (key == "C" || key == "c") {
      PrintCertificate(p, base, tree.AncestorKeys[1]);
      DrawTreeScreen(p, tree);
      ShowCards(p, tree, x);
      DrawMarkers(p, x, true);
      PrintAt(p, 22, 3, "Utiliza las teclas de cursor para moverte por el arbol");
      PrintAt(p, 23, 3, "Pulsa la tecla [Fin] para terminar");
      continue;
    }
    if (!keys::IsExtended(key)) continue;  // only the extended keys act
    const int code = ScanCode(key);
    if (code == scan::End) return;
    const int q = Move(x, code);
    ShowCards(p, tree, q);
    DrawMarkers(p, x, false);
    DrawMarkers(p, q, true);
    x = q;
  }
}

}  // namespace

void ShowAncestorTree(Program& p) {
  DrawBirdSearchInput(p, "Busqueda de ascendientes.");
  std::vector<SequenceField> fields = {{7, 17, 4, 4, ""}, {7, 31, 7, 7, ""}, {7, 44, 4, 4, ""}};
  if (!RunFieldSequence(p, fields, SearchFormRule)) return;
  const std::string key = BirdSearchKey(fields);

  PrintAt(p, 11, 21, "Busqueda de ascendientes [ ]");
  PrintAt(p, 13, 21, "Espere un momento, por favor.");
  AdvanceSpinnerAt(p, 11, 47);
  p.console.Present();
  SpinnerProgress progress(p, p.placedSpinner);
  const auto opened = OpenBirdBaseFor(p, &progress);  // held until the tree is left
  if (!opened) return;
  const BirdBaseReader& base = *opened;
  AncestorTree tree;
  const bool collected = CollectAncestors(base, key, tree);
  if (ShowChangedBase(p, base)) return;
  if (!collected) {
    ShowFailure(p, Tx("No se han encontrado datos de ese pájaro. Por favor, verifica que los "
                      "datos introducidos son correctos."));
    return;
  }
  DrawTreeScreen(p, tree);
  Navigate(p, base, tree);
  p.console.ClearScreen();
}
