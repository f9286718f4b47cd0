// "[2] Portadores de un pájaro": a bird by its breeder, ring and year, and for each colour factor
// what it shows and carries, from the whole pedigree and every card.
#include <algorithm>
#include <string>
#include <vector>

#include "breeding/carrier_report.h"
#include "data/bird_base.h"
#include "genetics/carrier_records.h"
#include "genetics/genetics.h"
#include "shell/field_sequence.h"
#include "shell/paged_lines_view.h"
#include "shell/screen_files.h"
#include "shell/screenkit.h"
#include "text/cp437.h"

namespace {

// Columns of a row: the factor, its frequency in the founders, the approximation's mark, the
// words.
constexpr size_t kFrequencyEnd = 22, kMark = 23, kWords = 25;

// Counts bytes, so text with accents must already be in code page 437, one byte a column; text
// longer than the width comes back uncut.
std::string Padded(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// The rows of one factor, code page 437.
std::vector<std::string> FactorRows(const CarrierRecords& r, const CarrierInference& result,
                                    int bird, int factor) {
  std::string lead = Padded(Tx(InfoOf(factor).name), kFrequencyEnd - 6);
  const std::string frequency =
      TenthsText(r.settings.frequency[static_cast<size_t>(factor)], true) + " %";
  // Right-aligns the frequency to end at column 22: after a 16-wide name, a 5-character frequency
  // gets one space before it. Name and frequency must fit in 22 together, as the subtraction is
  // unsigned.
  lead += std::string(kFrequencyEnd - lead.size() - frequency.size(), ' ') + frequency;
  // Byte F7 is the "almost equal" sign in code page 437.
  lead = Padded(lead, kMark) + (result.approximate ? "\xF7" : " ");
  lead = Padded(lead, kWords);
  std::vector<std::string> words;
  if (result.impossible) {
    words.push_back("sin calcular: hay colores que no pueden ser (mira Revisar colores)");
  } else {
    const Sex sex = r.pedigree.birds[static_cast<size_t>(bird)].sex;
    // The inference's birds are read only here, where the colours are possible.
    words = CarrierWords({bird, sex, result.birds.front()}, factor);
  }
  std::vector<std::string> rows;
  // Words wrap at 76 - 25 = 51 columns. Only the factor's first row carries the lead; later ones
  // are indented to stay under the words.
  for (const std::string& text : words)
    for (const std::string& row : ListRowsOf(Tx(text), 76 - kWords, 2))
      rows.push_back((rows.empty() ? lead : std::string(kWords, ' ')) + row);
  return rows;
}

void DrawForm(Program& p) {
  DrawScreenHeader(p);
  PrintAt(p, 3, 27, "Portadores de un pájaro.");
  PrintAt(p, 7, 8, "Criador:");
  PrintAt(p, 7, 23, "Anilla:");
  PrintAt(p, 7, 39, "Año:");
  PrintAt(p, 24, 3, "Introduce criador, anilla y año. [Fin] calcula, [Esc] sale");
  ShowStaleBase(p);
}

}  // namespace

void ShowBirdCarriers(Program& p) {
  // Declared outside the loop, so what was typed is still there after a failed search or a closed
  // report. Each column follows its label in DrawForm: "Anilla:" takes 23 to 29, its field starts
  // at 31.
  std::vector<SequenceField> fields = {{7, 17, 4, 4, ""}, {7, 31, 7, 7, ""}, {7, 44, 4, 4, ""}};
  while (true) {
    DrawForm(p);
    if (!RunFieldSequence(p, fields, SearchFormRule)) return;
    const std::string key = SearchBirdKey(fields[0].text, fields[1].text, fields[2].text);
    const std::optional<CarrierRecords> r = ReadCarrierRecords(p, 11, {key});
    if (!r) continue;
    const int bird = r->pedigree.IndexOf(key);
    // Must come before the index is used below as an unsigned subscript.
    if (bird < 0) {
      ShowFailure(p, "No encuentro " + r->names.Name(key) + Tx(" en la base ni en las fichas."));
      continue;
    }
    const std::vector<CarrierInference> every =
        CarriersOfBird(r->pedigree, bird, r->settings, r->names);
    PagedLines v;
    v.title = " PORTADORES DE UN PÁJARO ";
    v.tellStaleBase = true;
    v.heading.push_back(Tx(CarrierBirdHeading(r->pedigree, r->names, bird)));
    // Zero means no factor was approximated; otherwise the smallest generation count among those
    // that were: 6, then 4, gives 4.
    int fewest = 0;
    for (const CarrierInference& f : every)
      if (f.approximate) fewest = fewest ? std::min(fewest, f.generations) : f.generations;
    if (fewest) {
      // Taken before the push, so it is the index of the line about to be added.
      v.marked = static_cast<int>(v.heading.size());
      v.heading.push_back("\xF7 " + Tx(ApproximationLine(fewest)));
    }
    v.heading.push_back("");
    // "Frec." fills columns 17 to 21, ending where the frequencies end.
    v.heading.push_back(Padded(Padded("Factor", kFrequencyEnd - 5) + Tx("Frec."), kWords) +
                        Tx("Lo que muestra y lo que lleva"));
    for (int f = 0; f < kFactors; ++f)
      for (const std::string& row : FactorRows(*r, every[static_cast<size_t>(f)], bird, f))
        v.rows.push_back(row);
    // The name is in code page 437 and is turned back to UTF-8 to match the literal before it.
    v.job = {"portadores",
             "ZORVEL: portadores de " +
                 cp437::ToUtf8(r->names.Name(r->pedigree.birds[static_cast<size_t>(bird)].key)),
             {}};
    ShowPagedLines(p, v);
  }
}
