/*
 * Writes the result of a cross as lines, a full text report, a CSV or a one-line summary. The
 * screen texts go through ColourLines, which names each class in the chosen view, sums those that
 * read the same and sorts them by share. The CSV keeps one row for each class instead. Shares stay
 * exact fractions until they are printed, so sums and comparisons carry no rounding error.
 */
#include "breeding/colour_report.h"

#include <algorithm>
#include <unordered_map>

#include "text/csv_writer.h"

namespace {

// floor(fraction * scale + 1/2): the value rounded half up at that scale.
mpz_class RoundedHalfUp(const mpq_class& fraction, long scale) {
  // Most fractions fit a machine word: no big numbers then.
  if (mpz_fits_ulong_p(fraction.get_num_mpz_t()) && mpz_fits_ulong_p(fraction.get_den_mpz_t())) {
    // 128 bits leave room for the products: a 64-bit numerator times 1000000 times 2 stays below
    // 2^85.
    const unsigned __int128 num = mpz_get_ui(fraction.get_num_mpz_t()),
                            den = mpz_get_ui(fraction.get_den_mpz_t());
    // Doubling both sides keeps the half in whole numbers: 1/16 at scale 1000 is (2000 + 16) / 32
    // = 63, from 62.5.
    const unsigned __int128 rounded = (num * static_cast<unsigned>(scale) * 2 + den) / (den * 2);
    // A quotient too large for an unsigned long falls through to the big-number path, which
    // computes the same formula.
    if (rounded <= ~0ul) return mpz_class(static_cast<unsigned long>(rounded));
  }
  const mpz_class num = fraction.get_num() * scale * 2 + fraction.get_den();
  const mpz_class den = fraction.get_den() * 2;
  mpz_class out;
  mpz_fdiv_q(out.get_mpz_t(), num.get_mpz_t(), den.get_mpz_t());
  return out;
}

std::string TextOf(const YoungClass& c, const LociInPlay& inPlay, ColourView view) {
  switch (view) {
    case ColourView::Carriers:
      return NameWithCarriers(c.genotype, inPlay);
    case ColourView::Genotype:
      return GenotypeText(c.genotype, inPlay);
    default:
      return VisibleName(c.genotype, inPlay);
  }
}

// Ties are broken by text so that the order does not depend on std::sort, which is not stable. T
// needs the members fraction and text.
template <typename T>
void SortLargestFirst(std::vector<T>& lines) {
  std::sort(lines.begin(), lines.end(), [](const T& a, const T& b) {
    if (a.fraction != b.fraction) return a.fraction > b.fraction;
    return a.text < b.text;  // UTF-8 bytes sort as code points
  });
}

}  // namespace

std::vector<ColourLine> ColourLines(const std::vector<YoungClass>& classes,
                                    const LociInPlay& inPlay, ColourView view) {
  // Classes of one text summed: sorted by text, then each run added up.
  std::unordered_map<std::string, size_t> lineOf;
  lineOf.reserve(classes.size());
  std::vector<ColourLine> lines;
  for (const YoungClass& c : classes) {
    // lines.size() is the index the new line will get if the text is new; otherwise the stored
    // index is kept. In the visible view a pure "negro" of 1/4 and a carrier of 1/4 read alike and
    // become one line of 1/2. No sorting by text is needed for this, as the map finds the earlier
    // line.
    auto [it, added] = lineOf.try_emplace(TextOf(c, inPlay, view), lines.size());
    if (added)
      lines.push_back({c.fraction, it->first});
    else
      lines[it->second].fraction += c.fraction;
  }
  SortLargestFirst(lines);
  return lines;
}

// The denominator is written even when it is 1, so a whole share reads "1/1".
std::string FractionText(const mpq_class& fraction) {
  if (mpz_fits_ulong_p(fraction.get_num_mpz_t()) && mpz_fits_ulong_p(fraction.get_den_mpz_t()))
    return std::to_string(mpz_get_ui(fraction.get_num_mpz_t())) + "/" +
           std::to_string(mpz_get_ui(fraction.get_den_mpz_t()));
  return fraction.get_num().get_str() + "/" + fraction.get_den().get_str();
}

std::string ShareText(const mpq_class& fraction) {
  if (fraction == 1) return "100 %";
  // Tenths of a percent: 1/3 gives 333 and prints "33,3 %". The exact 1 is handled before, so 1000
  // here means just under it, as with 1999/2000. At the other end 1/2000 still rounds up to "0,1
  // %", and anything smaller prints "<0,1 %". A zero share would print that too.
  const mpz_class tenths = RoundedHalfUp(fraction, 1000);
  if (tenths == 0) return "<0,1 %";
  if (tenths == 1000) return ">99,9 %";
  const long t = tenths.get_si();
  return std::to_string(t / 10) + "," + std::to_string(t % 10) + " %";
}

std::string CsvPercent(const mpq_class& fraction) {
  // Scale 1000000 is a percentage with four decimals.
  const std::string digits = RoundedHalfUp(fraction, 1000000).get_str();
  // Padding to five digits guarantees one before the point: 1/1000 gives "1000", then "01000" and
  // "0.1000"; 1/16 gives "62500" and "6.2500".
  const std::string padded = std::string(digits.size() < 5 ? 5 - digits.size() : 0, '0') + digits;
  return padded.substr(0, padded.size() - 4) + "." + padded.substr(padded.size() - 4);
}

std::string LineText(const ColourLine& line) {
  return FractionText(line.fraction) + "  " + ShareText(line.fraction) + "  " + line.text;
}

std::vector<std::string> ColourFoot(const CrossResult& result, const GeneticsSettings& settings,
                                    const ColourFootFacts& facts) {
  std::vector<std::string> foot;
  // The percentages in the lines leave the dead young out, so the foot says what share of the eggs
  // they were, but only when there are some.
  if (result.lethal != 0)
    foot.push_back(
        "no viables (blanco dominante doble, discutido): " + FractionText(result.lethal) +
        " de los huevos fecundados; porcentajes sobre las crías viables");
  const auto& r = settings.recombination;
  foot.push_back("Ajustes: recombinación bruno-ágata " + TenthsText(r[0], true) +
                 " %, ágata-pastel " + TenthsText(r[1], true) + " %, pastel-marfil " +
                 TenthsText(r[2], true) + " % (ajustables)");
  foot.push_back(std::string("Blanco dominante doble: ") +
                 (settings.lethalDominantWhite ? "muere en el huevo" : "vive") + " (discutido)");
  if (settings.mosaicSexLinked) foot.push_back("Mosaico: ligado al sexo (discutido)");
  if (facts.phaseAsked)
    foot.push_back(std::string("Fase del macho: ") +
                   (facts.phase == CockPhase::Cis     ? "cis"
                    : facts.phase == CockPhase::Trans ? "trans"
                                                      : "desconocida (mitad cis, mitad trans)"));
  // Without a pedigree the foot ends here; the lines below speak of founders and of models that
  // fell back to the varieties.
  if (!facts.pedigree) {
    foot.push_back("Lo que no se ve se supone sin factores");
    return foot;
  }
  for (const std::string& model : facts.fromVarieties)
    foot.push_back(model + ": los colores del pedigrí no pueden ser; se usan las variedades");
  foot.push_back("Según el pedigrí" +
                 (facts.frequencies.empty()
                      ? std::string()
                      : "; frecuencia en los fundadores: " + facts.frequencies));
  return foot;
}

std::string ColourReport(const CrossResult& result, ColourView view,
                         const GeneticsSettings& settings, const ColourFootFacts& facts) {
  std::string out;
  // Only an estimate to spare regrowth; longer lines still fit, as the string grows.
  out.reserve((result.sons.size() + result.daughters.size()) * 60 + 400);
  for (bool daughters : {false, true}) {
    out += daughters ? "Hembras\n" : "Machos\n";
    // The heading is written even when that sex has no lines.
    for (const ColourLine& line :
         ColourLines(daughters ? result.daughters : result.sons, result.inPlay, view))
      out += LineText(line) + "\n";
    out += "\n";
  }
  for (const std::string& line : ColourFoot(result, settings, facts)) out += line + "\n";
  return out;
}

std::string ColourCsv(const CrossResult& result, char delimiter) {
  std::string out(kUtf8Bom);
  CsvWriter csv(out, delimiter);
  csv.Header({"sexo", "fraccion", "por_ciento", "color", "con_portadores", "genotipo"});
  struct Row {
    const mpq_class* fraction;
    std::string text;  // the genotype
    const ColourGenotype* genotype;
  };
  // A null genotype marks the row of the dead young, for which no names can be built; its text is
  // fixed.
  const Row dead{&result.lethal, "W:W/W", nullptr};
  for (bool daughters : {false, true}) {
    const std::vector<YoungClass>& classes = daughters ? result.daughters : result.sons;
    std::vector<Row> rows;
    rows.reserve(classes.size() + 1);
    // The rows point into result, which outlives them, so no fractions or genotypes are copied.
    // Iterating by value here would leave dangling pointers.
    for (const YoungClass& c : classes)
      rows.push_back({&c.fraction, GenotypeText(c.genotype, result.inPlay), &c.genotype});
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
      if (*a.fraction != *b.fraction) return *a.fraction > *b.fraction;
      return a.text < b.text;
    });
    // Added after the sort so that it ends the rows of its sex whatever its size. The same
    // fraction stands under both sexes and is a share of the fertilised eggs, not of the viable
    // young like the rows above it, so it must not be summed with them.
    if (result.lethal != 0) rows.push_back(dead);
    out.reserve(out.size() + rows.size() * 120);
    for (const Row& row : rows) {
      csv.Utf8(daughters ? "hembra" : "macho");
      csv.Utf8Text(FractionText(*row.fraction));
      csv.Figure(CsvPercent(*row.fraction));
      csv.Utf8(row.genotype ? VisibleName(*row.genotype, result.inPlay) : "no viables");
      csv.Utf8(row.genotype ? NameWithCarriers(*row.genotype, result.inPlay) : "no viables");
      csv.Utf8(row.text);
      csv.EndRow();
    }
  }
  return out;
}

std::string LikeliestColours(const CrossResult& result) {
  std::string out;
  for (bool daughters : {false, true}) {
    const auto lines = ColourLines(daughters ? result.daughters : result.sons, result.inPlay,
                                   ColourView::Carriers);
    // A sex without classes is skipped; front() on an empty list would be undefined.
    if (lines.empty()) continue;
    if (!out.empty()) out += "; ";
    // The first line has the largest share. On a tie only the first by text is told: of "negro
    // /bruno" and "negro /ágata" at 50 % each it is "negro /bruno", because "á" sorts after "b" in
    // UTF-8.
    out += std::string(daughters ? "hembras " : "machos ") + ShareText(lines.front().fraction) +
           " " + lines.front().text;
  }
  return out;
}
