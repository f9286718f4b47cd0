// "[1] Crías de una pareja": two parents, each a bird of the base (criador, anilla, año, as the
// searches type them) or a typed variety, or the pair of a card of a breeder's working season;
// then the colours of their young.
#include <filesystem>
#include <string>
#include <vector>

#include "breeding/bird_colours.h"
#include "breeding/colour_pairing.h"
#include "data/bird_base.h"
#include "data/bird_name.h"
#include "data/breeder_file.h"
#include "data/genetics_settings.h"
#include "data/record_file.h"
#include "data/season_file.h"
#include "data/text_field.h"
#include "genetics/genetics.h"
#include "shell/field_sequence.h"
#include "shell/screen_files.h"
#include "shell/screenkit.h"
#include "shell/young_colours_view.h"
#include "text/cp437.h"

namespace {

// Positions in the fields vector of ShowPairColours, which must list its fields in this order.
// Within each parent, breeder, ring, year and variety must stay together, because SourceOf reaches
// the last three as first + 1 to first + 3.
enum Field {
  kCockBreeder,
  kCockRing,
  kCockYear,
  kCockVariety,
  kHenBreeder,
  kHenRing,
  kHenYear,
  kHenVariety,
  kPairBreeder,
  kPairNumber
};

void DrawForm(Program& p, const std::vector<SequenceField>& fields) {
  DrawScreenHeader(p);
  PrintAt(p, 3, 27, "Crías de una pareja.");
  PrintAt(p, 5, 3, " El macho y la hembra, cada uno un pájaro de la base o su variedad,");
  PrintAt(p, 6, 3, " o una pareja de la temporada de trabajo de un criador:");
  // Both parents share one layout, the variety one row below the bird: rows 8 and 9 for the male,
  // 11 and 12 for the hen. The fields in ShowPairColours have these same rows, so both must move
  // together.
  for (int row : {8, 11}) {
    PrintAt(p, row, 5, row == 8 ? "Macho:" : "Hembra:");
    PrintAt(p, row, 14, "Criador:");
    PrintAt(p, row, 29, "Anilla:");
    PrintAt(p, row, 46, "Año:");
    PrintAt(p, row + 1, 14, "o variedad:");
  }
  PrintAt(p, 14, 5, "Pareja:");
  PrintAt(p, 14, 14, "Criador:");
  PrintAt(p, 14, 29, "Pareja nº:");
  PrintAt(p, 24, 3,
          " Un pájaro o una variedad de cada uno, o la pareja. [Fin] calcula, [Esc] sale ");
  for (const SequenceField& f : fields) {
    p.console.MoveCursor(f.row, f.column);
    p.console.PrintText(f.text.substr(0, static_cast<size_t>(f.width)));
  }
}

bool Blank(const std::string& text) {
  return TrimBoth(text).empty();
}

// One parent from its three fields or its variety; false, told, when neither is given.
bool SourceOf(Program& p, const std::vector<SequenceField>& f, bool hen, ColourParentSource& out) {
  // First of the parent's four fields: 0 for the male, 4 for the hen.
  const int first = hen ? kHenBreeder : kCockBreeder;
  const std::string& breeder = f[first].text;
  const std::string& ring = f[first + 1].text;
  const std::string& year = f[first + 2].text;
  out = {};
  // A bird counts only with all three fields written, and then wins over a typed variety. With one
  // of them blank the code goes on to the variety, and the message comes only when that is blank
  // too. On success just one of key and variety is set by this function.
  if (!Blank(breeder) && !Blank(ring) && !Blank(year)) {
    out.key = SearchBirdKey(breeder, ring, year);
    return true;
  }
  if (!Blank(f[first + 3].text)) {
    out.variety = cp437::ToUtf8(TrimBoth(f[first + 3].text));
    return true;
  }
  ShowFailure(p, Tx(hen ? "Falta la hembra: su criador, anilla y año, o su variedad."
                        : "Falta el macho: su criador, anilla y año, o su variedad."));
  return false;
}

// The two parents of a card of the breeder's working season: each bird by its ring, or the
// card's variety when the ring is not written.
bool SourcesOfCard(Program& p, const std::string& number, const std::string& pairText,
                   ColourParentSource& cock, ColourParentSource& hen) {
  BreederRecord breeder{};
  std::string error;
  const FindResult found = FindBreederIgnoringCase(p.dir, TrimBoth(number), breeder, error);
  if (found == BreederFileFailed) {
    ShowFailure(p, error);
    return false;
  }
  if (found == BreederNotFound) {
    ShowFailure(p, Tx("El criador ") + ToUpper(TrimBoth(number)) + Tx(" no está inscrito."));
    return false;
  }
  // Kept as a double so that a fraction can be told from a whole number further down.
  const double n = NumericValue(pairText);
  std::vector<PairRecord> cards;
  const auto path = DataFilePath(p.dir, PairFileName(breeder.breederNumber, breeder.workingYear));
  std::error_code ec;
  // A season file that does not exist is no error here: cards stays empty, and any number then
  // fails the range check below with the message that the pair is not in the season.
  if (path && std::filesystem::exists(*path, ec) && !ReadSeasonPairs(*path, cards, error)) {
    ShowFailure(p, Tx("No se puede leer el archivo de parejas. ") + error);
    return false;
  }
  // Cards are numbered from 1 to cards.size(). The range is tested first, so the conversion to
  // long sees only values that fit; 2.5 becomes 2, differs from itself and is refused.
  if (!(n >= 1 && n <= static_cast<double>(cards.size())) || n != static_cast<long>(n)) {
    ShowFailure(p, Tx("La pareja nº ") + TrimBoth(pairText) + Tx(" no está en la temporada ") +
                       Trimmed(breeder.workingYear) + " del criador " +
                       Trimmed(breeder.breederNumber) + ".");
    return false;
  }
  // Card 1 is the first element, hence the minus one.
  const PairRecord& card = cards[static_cast<size_t>(n) - 1];
  // Treats male and female alike, each entry of the card with the source it fills; the variety is
  // taken only when ring and year give no key.
  for (auto [entry, source] : {std::pair{&card.male, &cock}, std::pair{&card.female, &hen}}) {
    *source = {AdultBirdKey(entry->ring, entry->year), ""};
    if (source->key.empty()) source->variety = cp437::ToUtf8(Trimmed(entry->variety));
  }
  return true;
}

// How the heading names a parent: the bird with the variety of its latest card, or the variety.
std::string Heading(const ColourParentSource& s, const ColourRecords& records,
                    const BirdNames& names) {
  // A typed variety needs no records, which are empty when neither parent has a key.
  if (s.key.empty()) return Tx(s.variety);
  const auto cards = records.cards.byBird.find(s.key);
  return names.Name(s.key, cards == records.cards.byBird.end() ? std::string_view()
                                                               : cards->second.back().variety);
}

}  // namespace

void ShowPairColours(Program& p) {
  // In the order of Field. Kept outside the loop, so the form returns with its text after a
  // message or a result.
  std::vector<SequenceField> fields = {
      {8, 23, 4, 4, ""},  {8, 37, 7, 7, ""},  {8, 51, 4, 4, ""},  {9, 26, 40, 40, ""},
      {11, 23, 4, 4, ""}, {11, 37, 7, 7, ""}, {11, 51, 4, 4, ""}, {12, 26, 40, 40, ""},
      {14, 23, 4, 4, ""}, {14, 40, 4, 4, ""}};
  while (true) {
    DrawForm(p, fields);
    if (!RunFieldSequence(p, fields, SearchFormRule)) return;
    ColourParentSource cock, hen;
    // Either pair field written makes the card decide, and the fields of both parents are then
    // ignored. Otherwise the male is checked before the hen, and the first one missing stops the
    // check, so only one message is shown.
    if (!Blank(fields[kPairBreeder].text) || !Blank(fields[kPairNumber].text)) {
      if (!SourcesOfCard(p, fields[kPairBreeder].text, fields[kPairNumber].text, cock, hen))
        continue;
    } else if (!SourceOf(p, fields, false, cock) || !SourceOf(p, fields, true, hen)) {
      continue;
    }
    PrintAt(p, 17, 21, "Calculando... Espera un momento, por favor.");
    // Shows the notice before the reading starts.
    p.console.Present();
    // Read again for each calculation, so it works with what is on disk at that moment.
    const GeneticsSettings settings = ReadGeneticsSettings(p.dir).settings;
    const BirdNames names = BirdNames::OfDataDirectory(p.dir);
    ColourRecords records;
    std::shared_ptr<const BirdBaseReader> base;
    // Two varieties can be paired without the base: it is neither opened nor required, and
    // PairingOf gets a null base and empty records. One parent with a key is enough to need both.
    if (!cock.key.empty() || !hen.key.empty()) {
      base = OpenBirdBaseFor(p, nullptr, false);
      if (!base) continue;
      records = ColourRecordsOf(p.dir);
    }
    const ColourPairing pairing = PairingOf(&records, base.get(), &names, cock, hen, settings);
    ShowColoursOfPairing(p, pairing, settings, Heading(cock, records, names),
                         Heading(hen, records, names), cock.key, hen.key);
  }
}
