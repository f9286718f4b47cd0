/*
 * Walks the numbered fields of a pair card in a loop and edits the record in place. Each pass
 * turns the cursor number into a screen position and a pointer into the record, lets the user edit
 * there, stores the text by the rule of the field's kind and works out the next number. Numbers 1
 * to 8 are the parents, 9 to 51 the clutches and 52 the remarks. Storing a ring or a year can also
 * fill that parent's origin or variety. The redraw after a move reads p.CurrentPair, so the record
 * being edited has to be that one.
 */
#include "pairs/card_editor.h"

#include <algorithm>
#include <string>

#include "breeding/colour_pairing.h"
#include "data/bird_base.h"
#include "data/bird_name.h"
#include "data/card_fields.h"
#include "data/card_lookups.h"
#include "data/genetics_settings.h"
#include "data/text_field.h"
#include "pairs/pair_card.h"
#include "shell/field_editor.h"
#include "shell/screenkit.h"
#include "shell/young_colours_view.h"
#include "text/cp437.h"

namespace {

// Picks the store rule in ApplyStoreRule; Ring and Year also start a lookup for the parent.
enum class Kind { Text, UpperText, Ring, Year, Count };

// The pointers lead into the PairRecord given to FieldAt, so a CardField is good only while that
// record lives.
struct CardField {
  int row = 0, column = 0, width = 0, maxLength = 0;
  Kind kind = Kind::Text;
  char* text = nullptr;  // text fields: maxLength bytes
  // Set only for Kind::Count, where text stays null; EditPairCard tells the two sorts apart by it.
  int16_t* count = nullptr;
  ParentEntry* parent = nullptr;  // rings and years: the parent they belong to
};

// Clutch 1 starts at 9 and spans seven numbers, the later ones six each: clutch 2 starts at 16,
// clutch 7 at 46.
int DateNumber(int clutch) {
  return clutch == 1 ? 9 : 16 + 6 * (clutch - 2);
}

// The clutch whose non-date numbers hold n (10-15 for clutch 1, date+1 to date+5 after); 0 if none.
int NonDateClutch(int n) {
  if (n >= 10 && n <= 15) return 1;
  // Remainder 0 is a date, so 22 gives none, while 33 gives 17 / 6 + 2 = clutch 4.
  if (n >= 16 && n <= 51 && (n - 16) % 6 != 0) return (n - 16) / 6 + 2;
  return 0;
}

// False for a number without a field, 14 among them; f is then left untouched.
bool FieldAt(PairRecord& r, int n, CardField& f) {
  if (n >= 1 && n <= 8) {
    ParentEntry& e = n <= 4 ? r.male : r.female;
    const int base = n <= 4 ? 0 : 42;
    const bool male = n <= 4;
    switch ((n - 1) % 4) {
      case 0:
        f = {7, 14 + base, 10, 10, Kind::Ring, e.ring, nullptr, &e};
        break;
      case 1:
        // The hen's year stands 40 columns on, at 74, not 42 like her other fields; ShowPairValues
        // prints at these same places.
        f = {7, 34 + (male ? 0 : 40), 4, 4, Kind::Year, e.year, nullptr, &e};
        break;
      case 2:
        f = {8, 13 + base, male ? 25 : 23, 40, Kind::Text, e.variety, nullptr, &e};
        break;
      default:
        f = {9, 16 + base, male ? 22 : 20, 35, Kind::Text, e.origin, nullptr, &e};
        break;
    }
    return true;
  }
  if (n == 52) {
    f = {22, 3, 76, 152, Kind::Text, r.remarks, nullptr, nullptr};
    return true;
  }
  if (n < 9 || n > 51 || n == 14) return false;
  int clutch, slot;
  // Slot 0 is the date, 1 to 4 the counts and 5 the rings; 15 needs its own case because 14 is
  // unused.
  if (n <= 15) {
    clutch = 1;
    slot = n == 15 ? 5 : n - 9;
  } else {
    clutch = (n - 16) / 6 + 2;
    slot = (n - 16) % 6;
  }
  LayingEntry& c = r.clutches[clutch - 1];
  const int row = 12 + clutch;
  int16_t* counts[] = {&c.eggs, &c.failed, &c.hatched, &c.dead};
  if (slot == 0)
    f = {row, 9, 8, 8, Kind::Text, c.date, nullptr, nullptr};
  else if (slot == 5)
    f = {row, 43, 36, 50, Kind::UpperText, c.rings, nullptr, nullptr};
  else
    f = {row, 19 + 6 * (slot - 1), 2, 2, Kind::Count, nullptr, counts[slot - 1], nullptr};
  return true;
}

// Pads with blanks and cuts at length. No terminator is written, so a reader has to pass the
// length.
void StoreText(char* field, int length, const std::string& value) {
  for (int i = 0; i < length; ++i) field[i] = i < static_cast<int>(value.size()) ? value[i] : ' ';
}

void ApplyStoreRule(Program& p, const CardField& f, const std::string& value) {
  switch (f.kind) {
    case Kind::Text:
      StoreText(f.text, f.maxLength, value);
      break;
    case Kind::UpperText:
      StoreText(f.text, f.maxLength, ToUpper(value));
      break;
    case Kind::Ring: {
      StoreText(f.text, f.maxLength, ToUpper(value));
      // When no breeder is found, the origin already on the card stays.
      std::string origin = FindBreederByRing(p.dir, value);
      if (!origin.empty()) Store(f.parent->origin, origin);
      break;
    }
    case Kind::Year: {
      if (!IsParentYear(value)) break;  // the field keeps its previous value
      StoreText(f.text, f.maxLength, value);
      // The lookup reads ring and year from the record, so the year has to be stored first. A ring
      // changed afterwards does not repeat it until a year is stored again.
      std::string variety =
          FindVarietyOfBird(*p.birdBases.Open(p.dir), Whole(f.parent->ring), Whole(f.parent->year));
      if (!variety.empty()) Store(f.parent->variety, variety);
      break;
    }
    case Kind::Count:
      *f.count = CardCount(value);
      break;
  }
}

// [F2]: the young the card's two varieties, as they stand, will give, over the card.
void ShowCardColours(Program& p, const PairRecord& pair) {
  const Screen card = p.console.Snapshot();
  const GeneticsSettings settings = ReadGeneticsSettings(p.dir).settings;
  const BirdNames names = BirdNames::OfDataDirectory(p.dir);
  std::string heading[2], key[2];
  ColourParentSource source[2];
  for (int i = 0; i < 2; ++i) {
    const ParentEntry& e = i == 0 ? pair.male : pair.female;
    const std::string variety = Trimmed(e.variety);
    key[i] = AdultBirdKey(e.ring, e.year);
    source[i].variety = cp437::ToUtf8(variety);
    // With an empty key the variety alone is the heading.
    heading[i] = key[i].empty() ? variety : names.Name(key[i], variety);
  }
  ShowColoursOfPairing(p, PairingOf(nullptr, nullptr, nullptr, source[0], source[1], settings),
                       settings, heading[0], heading[1], key[0], key[1]);
  p.console.Restore(card);
}

constexpr int kColoursKey = 60;  // F2

void ShowCardHelp(Program& p) {
  const int row = p.console.CursorRow(), column = p.console.CursorColumn();
  ShowHelpLine(p, " Cursor arriba, abajo. [FIN] Valida Ficha. ");
  // The card's own key, in the free end of the help line.
  SetColourRole(p, RoleTitle);
  PrintAt(p, 24, 52, " [F2] Colores de las crías ");
  SetColourRole(p, RoleNormal);
  p.console.MoveCursor(row, column);
}

}  // namespace

void EditPairCard(Program& p, PairRecord& pair, const CardSeason& season) {
  int cursor = 1;
  int16_t last = 0;
  while (true) {
    ShowCardHelp(p);
    ShowCardWarning(p, pair, season);
    CardField f;
    if (FieldAt(pair, cursor, f)) {
      const int clutch = NonDateClutch(cursor);
      const bool hatched = clutch > 0 && f.count == &pair.clutches[clutch - 1].hatched;
      // Proposes eggs less failed, 5 and 2 giving 3, and writes it before oldValue is read, so the
      // field opens with it. In clutch 1 this happens only on arrival by EditAccept.
      if (hatched && (clutch > 1 || last == EditAccept)) {
        LayingEntry& c = pair.clutches[clutch - 1];
        // More failed than eggs is warned of; it never makes a negative count to propose.
        c.hatched = static_cast<int16_t>(std::max(0, c.eggs - c.failed));
      }
      std::string oldValue = f.count ? std::to_string(*f.count) : std::string(f.text, f.maxLength);
      std::string newValue;
      EditField(p, oldValue, newValue, f.row, f.column, f.width, f.maxLength, last,
                [&](const std::string& key) {
                  // The text being typed reaches the record only after EditField returns, so the
                  // colours come from the values stored before.
                  if (ScanCode(key) == kColoursKey) ShowCardColours(p, pair);
                });
      // [Fin] validates the card with the field where it is pressed, as typed.
      if (KeepsTypedText(last)) ApplyStoreRule(p, f, newValue);
      if (cursor == 52) {
        p.console.MoveCursor(22, 3);
        p.console.PrintText(std::string_view(pair.remarks, 76));
        p.console.MoveCursor(23, 3);
        p.console.PrintText(std::string_view(pair.remarks + 76, 76));
      }
    }
    if (last == EditFinish) return;
    // Any result but EditAccept is itself the step. A number without a field leaves last as it
    // was, so 14 is passed in the direction of travel: 13 to 15, or 15 to 13.
    cursor += last == EditAccept ? 1 : last;
    // An empty clutch is entered only at its date.
    if (int k = NonDateClutch(cursor); k > 0 && IsClutchEmpty(pair.clutches[k - 1])) {
      // With clutch 2 empty, a step of 1 from its date 16 lands on 17 and goes on to 22; a step of
      // -1 from 22 lands on 21 and goes back to 16.
      if (last > 0)
        cursor = k == 7 ? 52 : DateNumber(k + 1);
      else
        cursor = DateNumber(k);
    }
    if (cursor < 1) cursor = 52;
    if (cursor > 52) cursor = 1;
    ShowPairValues(p);
  }
}
