/*
 * Draws the pair card's empty form, prints the values of p.CurrentPair into it and adds the
 * warning and inbreeding lines. DrawPairCard comes first, as ShowPair and ShowPairValues print
 * only values at fixed places inside the form. While a CardBirdBase lives, p.pairBase,
 * p.pairInbreeding and p.pairBaseStale are lent to the drawing code, which works out the young's F
 * from them at each redraw of the values.
 */
#include "pairs/pair_card.h"

#include <string>

#include "breeding/inbreeding_summary.h"
#include "data/bird_base.h"
#include "data/bird_base_origin.h"
#include "data/card_fields.h"
#include "data/pair_record.h"
#include "data/text_field.h"
#include "shell/screenkit.h"
#include "text/cp437.h"

namespace {

// The records of a base whose F a pair screen works out as it opens: a fraction of a second.
constexpr size_t kCardComputesUpTo = 200000;

// Columns of the vertical lines in the clutch table; 41 is also the line between male and hen.
constexpr int kSeparators[] = {7, 17, 23, 29, 35, 41};

// A divider across the card: ends and a middle joint at column 41 (none when middle is empty).
void Divider(Program& p, int row, std::string_view middle) {
  p.console.MoveCursor(row, 1);
  if (middle.empty()) {
    p.console.PrintText(Tx("╠") + Repeat("═", 78) + Tx("╣"));
  } else {
    // 1 + 39 + 1 + 38 + 1 cells fill the 80 columns and put the middle joint on 41, so middle must
    // be a single cell.
    p.console.PrintText(Tx("╠") + Repeat("═", 39) + Tx(middle) + Repeat("═", 38) + Tx("╣"));
  }
}

// Without withMiddle, column 41 is skipped and keeps the joint that Divider printed there, as on
// row 10.
void Joints(Program& p, int row, std::string_view joint, bool withMiddle) {
  for (int column : kSeparators) {
    if (column == 41 && !withMiddle) continue;
    PrintAt(p, row, column, joint);
  }
}

}  // namespace

void DrawPairCard(Program& p, std::string_view menuTitle) {
  DrawScreenHeader(p);
  SetColourRole(p, RoleTitle);
  PrintAt(p, 1, 40, std::string(" Menu: ") + std::string(menuTitle));
  SetColourRole(p, RoleNormal);
  PrintAt(p, 3, 4, "Pareja nº: ");
  PrintAt(p, 3, 24, "Año de cría: ");
  PrintAt(p, 3, 53, "Criador: ");
  Divider(p, 4, "╦");
  PrintAt(p, 5, 17, "MACHO");
  PrintAt(p, 5, 57, "HEMBRA");
  PrintAt(p, 5, 41, "║");
  Divider(p, 6, "╬");
  for (int column : {3, 45}) {
    PrintAt(p, 8, column, "Variedad: ");
    PrintAt(p, 7, column, "Anilla nº: ");
    PrintAt(p, 9, column, "Procedencia: ");
  }
  PrintAt(p, 7, 29, "Año:");
  PrintAt(p, 7, 69, "Año:");
  for (int row = 7; row <= 9; ++row) PrintAt(p, row, 41, "║");
  Divider(p, 10, "╬");
  Joints(p, 10, "╦", false);
  PrintAt(p, 11, 3, "Pu. ║  Fecha  ║ Hu. ║ Fa. ║ Pa. ║ Ba. ║ Anillas ");
  // The bar goes down before the joints and ends, which overwrite single cells of it; the other
  // way round it would erase them.
  p.console.MoveCursor(12, 2);
  p.console.PrintText(Repeat("═", 78));
  PrintAt(p, 12, 1, "╠");
  Joints(p, 12, "╬", true);
  PrintAt(p, 12, 80, "╣");
  for (int k = 1; k <= 7; ++k) {
    PrintAt(p, 12 + k, 3, " " + std::to_string(k) + " ");
    Joints(p, 12 + k, "║", true);
  }
  Divider(p, 20, "");
  Joints(p, 20, "╩", true);
  PrintAt(p, 21, 3, "Observaciones :");
  SetColourRole(p, RoleNormal);
}

void PrintBlanksFor(Program& p, std::string_view text) {
  p.console.PrintText(std::string(text.size(), ' '));
}

void ShowPair(Program& p, const BreederRecord& breeder, long pairNumber) {
  SetColourRole(p, RoleTitle);
  // A negative number is shown without its sign.
  std::string number = std::to_string(pairNumber < 0 ? -pairNumber : pairNumber);
  // Padding to three cells lets a short number erase a longer one: 7 after 120 is printed with two
  // blanks that cover the 20.
  if (number.size() < 3) number.resize(3, ' ');
  p.console.MoveCursor(3, 15);
  p.console.PrintText(number);
  p.console.MoveCursor(3, 37);
  p.console.PrintText(std::string_view(breeder.workingYear, 4));
  p.console.MoveCursor(3, 62);
  p.console.PrintText(std::string_view(breeder.breederNumber, 4));
  ShowPairValues(p);
}

// Prints from p.CurrentPair without clearing the form, so each field has to cover what the card
// before left in its cells.
void ShowPairValues(Program& p) {
  Console& c = p.console;
  const PairRecord& r = p.CurrentPair;
  SetColourRole(p, RoleAttention);
  c.MoveCursor(2, 4);
  c.PrintText(std::string(70, ' '));
  // A status other than these three prints nothing, and the row stays blank.
  const char* status = r.status == Dropped         ? "Esta pareja es:  BAJA"
                       : r.status == BeingAdded    ? "Dando de alta a la pareja"
                       : r.status == BeingModified ? "Modificando los datos de esta pareja"
                                                   : "";
  PrintAt(p, 2, 4, status);
  // The explicit length is needed because the record's fields are blank-padded, not terminated;
  // the trailing blanks also erase the old value. A field longer than shown is cut: the editor
  // takes 40 characters of variety, but 25 appear for the male.
  auto show = [&](int row, int column, const char* field, int shown) {
    c.MoveCursor(row, column);
    c.PrintText(std::string_view(field, shown));
  };
  show(7, 14, r.male.ring, 10);
  show(7, 34, r.male.year, 4);
  show(8, 13, r.male.variety, 25);
  show(9, 16, r.male.origin, 22);
  show(7, 56, r.female.ring, 10);
  show(7, 74, r.female.year, 4);
  show(8, 55, r.female.variety, 23);
  show(9, 58, r.female.origin, 20);
  for (int k = 1; k <= 7; ++k) {
    const LayingEntry& clutch = r.clutches[k - 1];
    const int row = 12 + k;
    show(row, 9, clutch.date, 8);
    const int16_t counts[] = {clutch.eggs, clutch.failed, clutch.hatched, clutch.dead};
    const int columns[] = {19, 25, 31, 37};
    for (int i = 0; i < 4; ++i) {
      c.MoveCursor(row, columns[i]);
      if (IsClutchEmpty(clutch)) {
        // The count's text with its sign position: " 0" erases two cells, " 12" three.
        PrintBlanksFor(p, (counts[i] < 0 ? "" : " ") + std::to_string(counts[i]));
      } else {
        c.PrintText(std::to_string(counts[i]));
      }
    }
    show(row, 43, clutch.rings, 36);
  }
  show(22, 3, r.remarks, 76);
  // The remarks are one run of 152 characters, split here at 76.
  show(23, 3, r.remarks + 76, 76);
  ShowYoungInbreeding(p);
}

// The cursor and its position are put back at the end, but RoleAttention stays current.
void ShowCardWarning(Program& p, const PairRecord& pair, const CardSeason& season) {
  const std::vector<std::string> warnings =
      CardWarnings(pair, season.breederNumber, season.cards, season.number);
  // A card's own warning first; else whether the F shown stands on a base out of date.
  const std::string text = !warnings.empty() ? warnings.front()
                           : p.pairBaseStale ? Tx(kStaleBaseLine)
                                             : std::string();
  const int row = p.console.CursorRow(), column = p.console.CursorColumn();
  SetColourRole(p, RoleAttention);
  // 61 cells from column 19 end at 79, so neither the blanks nor the cut text reaches column 80.
  PrintAt(p, 21, 19, std::string(61, ' '));
  p.console.MoveCursor(21, 19);
  p.console.PrintText(text.substr(0, 61));
  p.console.MoveCursor(row, column);
}

// Keeps the three values found in p so the destructor can put them back; nested objects therefore
// have to end in reverse order, as locals do.
CardBirdBase::CardBirdBase(Program& p)
    : p_(p),
      previous_(p.pairBase),
      previousInbreeding_(p.pairInbreeding),
      previousStale_(p.pairBaseStale) {
  base_ = p.birdBases.Open(p.dir, nullptr, false);
  if (!base_->Failed()) {
    // p gets a plain pointer, while base_ holds the ownership that keeps it valid. When the base
    // fails, p.pairBase stays as it was.
    p.pairBase = base_.get();
    // The base's F when kept, or quick to work out; else each card works out its own pedigree's
    // (the Consanguinidad screen, the plan and the tools keep it for the next time).
    inbreeding_ = p.inbreedingBases.Open(p.dir, *base_, nullptr, kCardComputesUpTo);
    p.pairInbreeding = inbreeding_.get();
  }
  p.pairBaseStale = BirdBaseIsStale(p.dir);
}

// The body runs before the members are destroyed, so p stops pointing at the bases before this
// object releases them.
CardBirdBase::~CardBirdBase() {
  p_.pairBase = previous_;
  p_.pairInbreeding = previousInbreeding_;
  p_.pairBaseStale = previousStale_;
}

// Leaves RoleAttention current and the cursor where it was, which ShowPairValues relies on as its
// last step. Without a base it returns before touching the screen.
void ShowYoungInbreeding(Program& p) {
  if (!p.pairBase) return;
  const PairRecord& pair = p.CurrentPair;
  const std::string male = AdultBirdKey(pair.male.ring, pair.male.year);
  const std::string hen = AdultBirdKey(pair.female.ring, pair.female.year);
  const YoungInbreeding young = InbreedingOfYoung(*p.pairBase, male, hen, p.pairInbreeding);
  const std::string value = YoungInbreedingValue(young);
  // An empty value blanks the place; only a Known outcome gets the longer label.
  const std::string text = value.empty()                             ? value
                           : young.outcome == YoungInbreeding::Known ? Tx("F crías ") + value
                                                                     : "F: " + value;
  const int row = p.console.CursorRow(), column = p.console.CursorColumn();
  SetColourRole(p, RoleNormal);
  PrintAt(p, 5, 64, std::string(16, ' '));
  // From one cousin mating's F on, the figure stands out from every other text; a loop too.
  SetColourRole(p,
                young.Marked() || young.outcome == YoungInbreeding::Loop ? RoleMark : RoleNormal);
  p.console.MoveCursor(5, 64);
  p.console.PrintText(text);
  // Repeated here because the drop screen shows cards without calling ShowCardWarning. In the
  // editor that call comes later and can put a card's own warning over this line.
  if (p.pairBaseStale) {  // the F stands on a base that no longer stands for the cards
    SetColourRole(p, RoleAttention);
    PrintAt(p, 21, 19, std::string(61, ' '));
    PrintAt(p, 21, 19, kStaleBaseLine);
  }
  SetColourRole(p, RoleAttention);
  p.console.MoveCursor(row, column);
}
