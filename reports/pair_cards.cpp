/*
 * Turns pair records into printed cards and sends them to the printer, two to a sheet.
 * PrintPairCards asks for the breeder and the years, reads one season at a time, lays out its
 * pairs with PairCardLines and joins two cards with SheetBytes. All the text goes into one printer
 * job, opened before the first season is read and cancelled when a season cannot be read. The card
 * being laid out is also left in the program's CurrentPair.
 */
#include "reports/pair_cards.h"

#include "data/season_file.h"
#include "data/text_field.h"
#include "reports/report_input.h"
#include "shell/screenkit.h"
#include "text/cp437.h"
#include "text/number_format.h"

namespace {

const std::string M(8, ' ');

template <size_t N>
std::string WithoutLeadingBlanks(const char (&field)[N]) {
  // Only blanks are skipped: a zero byte stops the loop and is kept. A field of nothing but blanks
  // gives an empty string, and blanks at the end stay.
  size_t b = 0;
  while (b < N && field[b] == ' ') ++b;
  return std::string(field + b, N - b);
}

// A never-written zero byte stays as it is (the card's rules read it); any other control byte
// becomes a blank.
void BlankControlsIn(char* field, size_t size) {
  // The cast matters: code page 437 letters from 0x80 up are negative where char is signed and
  // would be blanked as if they were control bytes.
  for (size_t i = 0; i < size; ++i)
    if (field[i] != '\0' && static_cast<unsigned char>(field[i]) < 0x20) field[i] = ' ';
}

// A date is filled in when its first byte was written and it is not all blanks.
bool DateFilledIn(const LayingEntry& c) {
  return c.date[0] != '\0' && Trimmed(c.date).size() > 0;
}

}  // namespace

std::vector<std::string> PairCardLines(const char (&breederNumber)[4], long year, long pairNumber,
                                       const PairRecord& card) {
  // What the fields hold goes on paper as text: a control byte in one prints as a blank.
  PairRecord r = card;
  // The pairs hold pointers into the copy r, so the caller's record keeps its bytes.
  for (ParentEntry* e : {&r.male, &r.female})
    for (const auto& [field, size] : {std::pair{e->variety, sizeof e->variety},
                                      {e->ring, sizeof e->ring},
                                      {e->year, sizeof e->year},
                                      {e->origin, sizeof e->origin}})
      BlankControlsIn(field, size);
  for (LayingEntry& c : r.clutches) {
    BlankControlsIn(c.date, sizeof c.date);
    BlankControlsIn(c.rings, sizeof c.rings);
  }
  BlankControlsIn(r.remarks, sizeof r.remarks);
  std::vector<std::string> lines;
  lines.push_back(M + "Criador: " + cp437::BlankControls(Whole(breederNumber)) + M + Tx("Año: ") +
                  AsNumber(year) + M + "Pareja numero: " + AsNumber(pairNumber));
  lines.push_back("");
  const auto parent = [&](const char* title, const ParentEntry& e) {
    lines.push_back(M + title);
    lines.push_back("");
    lines.push_back(M + "Anilla: " + Whole(e.ring) + M + Tx("Año: ") + Whole(e.year));
    lines.push_back(M + "Procedencia: " + WithoutLeadingBlanks(e.origin));
    lines.push_back(M + "Variedad: " + WithoutLeadingBlanks(e.variety));
    lines.push_back("");
  };
  parent("--- MACHO ---", r.male);
  parent("--- HEMBRA ---", r.female);
  lines.push_back(M + "   " + "Fecha" + M + "Hu.  Fa.  Pa.  Ba.  Anillas");
  lines.push_back(M + "   " + std::string(63, '-'));
  for (int k = 0; k < 7; ++k) {
    const LayingEntry& c = r.clutches[k];
    std::string line = M + std::to_string(k + 1) + ".- ";
    // A clutch without a date prints its number alone, whatever counts its record holds.
    if (DateFilledIn(c)) {
      line += Whole(c.date) + "    ";
      // The counts follow the order of the headings Hu., Fa., Pa., Ba., and the mask is five
      // characters wide like each of those columns.
      for (int16_t count : {c.eggs, c.failed, c.hatched, c.dead})
        line += FormatUsing("###  ", {static_cast<double>(count)});
      if (c.rings[0] != '\0') line += TrimBoth(std::string_view(c.rings, sizeof c.rings));
    }
    lines.push_back(line);
  }
  lines.push_back("");
  lines.push_back(M + "Observaciones:");
  lines.push_back(Whole(r.remarks));
  return lines;
}

std::string SheetBytes(const std::vector<std::string>& upper, const std::vector<std::string>& lower,
                       int gap) {
  // Two cards of 26 lines with a gap of 9 make 61 lines before the form feed. An empty lower card
  // still leaves the gap.
  std::string out;
  for (const std::string& l : upper) out += l + "\r\n";
  for (int i = 0; i < gap; ++i) out += "\r\n";
  for (const std::string& l : lower) out += l + "\r\n";
  out += "\f\r\n";
  return out;
}

void PrintPairCards(Program& p) {
  DrawScreenHeader(p);
  PrintAt(p, 3, 3, " Introduce criador, año inicio, y año final.");
  PrintAt(p, 4, 3, " Se imprimirán dos fichas en una hoja formato DIN A4");
  long first = 0, last = 0;
  if (!AskBreederAndYears(p, first, last)) return;
  AskForPrinter(p);
  const char(&number)[4] = p.CurrentBreeder.breederNumber;
  const DataDirectoryListing listing(p.dir);
  const std::string years =
      first == last ? std::to_string(first) : std::to_string(first) + " a " + std::to_string(last);
  p.printer.Begin(
      {"fichas", "ZORVEL: fichas " + years + " del criador " + cp437::ToUtf8(Trimmed(number)), {}});
  std::vector<PairRecord> pairs;
  std::string error;
  for (const Season& season : SeasonsOfRange(listing, number, first, last)) {
    if (!ReadSeasonPairs(season.path, pairs, error)) {
      p.printer.Cancel();  // half a report is not printed
      ShowFailure(p, Tx("No se puede leer un archivo de parejas; no se ha impreso nada. ") + error);
      return;
    }
    const long n = static_cast<long>(pairs.size());
    const auto card = [&](long k) {
      p.CurrentPair = pairs[static_cast<size_t>(k - 1)];
      return PairCardLines(number, season.year, k, p.CurrentPair);
    };
    // With 5 pairs the sheets hold cards 1 and 2, 3 and 4, then 5 alone, and (k + 1) / 2 numbers
    // them 1, 2, 3. Each season starts a new sheet and counts from 1 again.
    for (long k = 1; k <= n; k += 2) {
      ShowSheetPrinting(p);
      // The upper card is laid out first because both calls overwrite CurrentPair, which so ends
      // up holding the last card printed.
      const std::vector<std::string> upper = card(k);
      p.printer.Write(SheetBytes(upper, k + 1 <= n ? card(k + 1) : std::vector<std::string>{}, 9));
      ShowSheetPrinted(p, (k + 1) / 2);
    }
  }
  FinishPrintJob(p);
}
