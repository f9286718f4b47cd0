/*
 * Puts inferred carrier probabilities into Spanish words, ranked lists and CSV, and runs the
 * inferences behind a single bird's page and behind the colour review. The wording rests on the
 * Boolean possibilities of a CarrierSide and quotes its doubles only where both outcomes remain
 * open. A row carries the bird's sex, which selects side 0 for a male or side 1 for a hen; with
 * the sex unknown, both sides are worded or averaged. The review gathers the pedigree's own
 * problems and those of each model into one sorted list, which is then printed as lines or CSV.
 */
#include "breeding/carrier_report.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "breeding/colour_report.h"
#include "breeding/junction_tree.h"
#include "text/cp437.h"
#include "text/csv_writer.h"
#include "text/number_format.h"

namespace {

// The double becomes a rational exactly, so no rounding is added before the text is made.
std::string Share(double fraction) {
  return ShareText(mpq_class(fraction));
}

const char* SexWord(Sex sex) {
  return sex == Sex::Male ? "macho" : sex == Sex::Hen ? "hembra" : "desconocido";
}

bool SexLinkedFactor(int factor) {
  return OnZ(InfoOf(factor).locus);
}

}  // namespace

// Certainty comes from the flags, never from a double that happens to round to 0 or 1. A bird sure
// to show the factor needs no carrier clause, so that case returns first. With mayShow false, both
// carrying flags true and carries 0.5, the text is "no lo muestra; portador " followed by the
// share of 0.5.
std::string CarrierText(const CarrierSide& side, bool henAtZ) {
  if (!side.mayNotShow && side.mayShow) return "lo muestra";
  std::string out = !side.mayShow ? "no lo muestra" : "lo muestra con " + Share(side.shows);
  out += "; ";
  if (!side.mayCarry)
    out += henAtZ ? "una hembra no puede ser portadora" : "no puede ser portador";
  else if (!side.mayNotCarry)
    out += "portador seguro";
  else
    out += "portador " + Share(side.carries);
  return out;
}

// The order of the tests matters: a bird certain to show is "muestra" whatever its carrying flags
// say, and "probable" is left for birds that may or may not carry.
const char* CarrierState(const CarrierSide& side) {
  if (!side.mayNotShow && side.mayShow) return "muestra";
  if (!side.mayNotCarry && side.mayCarry) return "seguro";
  if (!side.mayCarry) return "no puede";
  return "probable";
}

// A recessive factor is ranked by the chance of carrying it, any other by the chance of showing
// it.
double CarrierValue(const CarrierSide& side, int factor) {
  return InfoOf(factor).recessive ? side.carries : side.shows;
}

std::string CarrierHeading(int factor, int fromTenths, const GeneticsSettings& settings) {
  return "Portadores de " + std::string(InfoOf(factor).name) + " desde el " +
         TenthsText(fromTenths, true) + " % (frecuencia en los fundadores: " +
         TenthsText(settings.frequency[static_cast<size_t>(factor)], true) + " %)";
}

std::string ApproximationLine(int generations) {
  return "cálculo aproximado: pedigrí demasiado enredado; " + std::to_string(generations) +
         (generations == 1 ? " generación" : " generaciones") + " alrededor de cada pájaro";
}

// Birds of unknown sex are left out, since the list needs one side to rank by; from is a fraction,
// not a percentage.
std::vector<CarrierRow> CarrierList(const ColourPedigree& pedigree, const CarrierInference& result,
                                    int factor, double from) {
  std::vector<CarrierRow> rows;
  for (const BirdCarrier& c : result.birds) {
    const Sex sex = pedigree.birds[static_cast<size_t>(c.bird)].sex;
    if (sex == Sex::Unknown) continue;
    const CarrierSide& side = c.side[sex == Sex::Hen ? 1 : 0];
    // The small tolerance keeps a bird whose value should equal the threshold but fell just under
    // it in floating point: with from at 0.5, a value of 0.5 - 1e-13 stays.
    if (CarrierValue(side, factor) < from - 1e-12) continue;
    rows.push_back({c.bird, sex, c});
  }
  std::stable_sort(rows.begin(), rows.end(), [&](const CarrierRow& a, const CarrierRow& b) {
    const double va = CarrierValue(a.carrier.side[a.sex == Sex::Hen ? 1 : 0], factor);
    const double vb = CarrierValue(b.carrier.side[b.sex == Sex::Hen ? 1 : 0], factor);
    // Exact comparison keeps the ordering consistent for the sort; a tolerance here could make
    // ties that are not transitive.
    if (va != vb) return va > vb;
    return a.bird < b.bird;  // the pedigree is in key order
  });
  return rows;
}

std::string CarrierListLine(const ColourPedigree& pedigree, const BirdNames& names,
                            const CarrierRow& row, int factor) {
  const int side = row.sex == Sex::Hen ? 1 : 0;
  return ColourBirdName(pedigree, names, row.bird) + "  " + SexWord(row.sex) + "  " +
         CarrierText(row.carrier.side[static_cast<size_t>(side)],
                     SexLinkedFactor(factor) && side == 1);
}

// One text when the sex is known, two when it is not. Only a hen's side can get the wording for a
// factor on Z.
std::vector<std::string> CarrierWords(const CarrierRow& row, int factor) {
  if (row.sex != Sex::Unknown) {
    const int side = row.sex == Sex::Hen ? 1 : 0;
    return {CarrierText(row.carrier.side[static_cast<size_t>(side)],
                        SexLinkedFactor(factor) && side == 1)};
  }
  return {"si es macho: " + CarrierText(row.carrier.side[0], false),
          "si es hembra: " + CarrierText(row.carrier.side[1], SexLinkedFactor(factor))};
}

std::string CarrierBirdHeading(const ColourPedigree& pedigree, const BirdNames& names, int bird) {
  const Sex sex = pedigree.birds[static_cast<size_t>(bird)].sex;
  return ColourBirdName(pedigree, names, bird) + ", " +
         (sex == Sex::Unknown ? "sexo desconocido" : SexWord(sex));
}

std::vector<std::string> CarrierBirdLines(const ColourPedigree& pedigree, const BirdNames& names,
                                          const CarrierRow& row, int factor) {
  std::vector<std::string> out{CarrierBirdHeading(pedigree, names, row.bird)};
  const std::string f = InfoOf(factor).name;
  // With unknown sex the words already hold a colon ("si es macho: "), so a comma joins them to
  // the factor's name.
  for (const std::string& words : CarrierWords(row, factor))
    out.push_back(f + (row.sex == Sex::Unknown ? ", " : ": ") + words);
  return out;
}

std::string CarrierCsv(const ColourPedigree& pedigree, const BirdNames& names,
                       const std::vector<CarrierRow>& rows, char delimiter) {
  std::string out(kUtf8Bom);
  CsvWriter csv(out, delimiter);
  csv.Header({"criador", "anilla", "año", "sexo", "color", "muestra_por_ciento",
              "portador_por_ciento", "estado"});
  for (const CarrierRow& row : rows) {
    const ColourBird& b = pedigree.birds[static_cast<size_t>(row.bird)];
    const BirdParts parts = names.Split(b.key);
    csv.Text(parts.breeder);
    csv.Text(parts.ring);
    csv.Text(parts.year);
    csv.Utf8(SexWord(row.sex));
    csv.Plain(b.variety);
    // A merged side lets both cases below share the same columns. If a male would carry with 0.5
    // and a hen with 0, the row gives 0.25, written as 25 per cent.
    CarrierSide side;
    if (row.sex != Sex::Unknown) {
      side = row.carrier.side[row.sex == Sex::Hen ? 1 : 0];
    } else {
      // Each sex at half.
      const CarrierSide& m = row.carrier.side[0];
      const CarrierSide& h = row.carrier.side[1];
      side.shows = (m.shows + h.shows) / 2;
      side.carries = (m.carries + h.carries) / 2;
      // Joining the possibilities with "or" leaves a state certain only when it holds for both
      // sexes; in the example above the state is "probable", though the hen cannot carry.
      side.mayShow = m.mayShow || h.mayShow;
      side.mayNotShow = m.mayNotShow || h.mayNotShow;
      side.mayCarry = m.mayCarry || h.mayCarry;
      side.mayNotCarry = m.mayNotCarry || h.mayNotCarry;
    }
    csv.Figure(DecimalText(100 * side.shows, 6));
    csv.Figure(DecimalText(100 * side.carries, 6));
    csv.Utf8(CarrierState(side));
    csv.EndRow();
  }
  return out;
}

// Declared carriers add to the mutants seen only when the settings use them, whereas the review
// always counts them.
ColourModel ModelOfFactor(const ColourPedigree& pedigree, int factor,
                          const GeneticsSettings& settings) {
  return ColourModel::ForFactor(factor, MutantsOfRecords(pedigree, settings.useDeclaredCarriers),
                                settings);
}

// Runs one inference per factor, and the result at index f belongs to factor f whatever order the
// threads finish in.
std::vector<CarrierInference> CarriersOfBird(const ColourPedigree& pedigree, int bird,
                                             const GeneticsSettings& settings,
                                             const BirdNames& names) {
  std::vector<CarrierInference> out(kFactors);
  std::atomic<int> next{0};
  const auto work = [&] {
    PlanCache plans;  // factors of one shape (the unseen recessives) share their plan
    // The atomic counter hands each factor to exactly one thread. The vector already has its full
    // size, so threads write separate elements without a lock, and each keeps its own plan cache.
    for (int f; (f = next++) < kFactors;)
      out[static_cast<size_t>(f)] = InferCarriers(pedigree, ModelOfFactor(pedigree, f, settings),
                                                  settings, {bird}, names, f, &plans);
  };
  // A few threads only: each may hold tables up to the bound.
  const unsigned threads = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
  // hardware_concurrency may return 0, which the lower bound of 1 covers. The calling thread works
  // too, so the pool starts one fewer.
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  // The threads use locals by reference, so all must be joined before the function returns.
  for (std::thread& t : pool) t.join();
  return out;
}

ColourReview ReviewColours(const ColourPedigree& pedigree, const GeneticsSettings& settings,
                           const BirdNames& names) {
  ColourReview review;
  review.problems = pedigree.problems;
  const MutantsSeen mutants = MutantsOfRecords(pedigree, true);
  // One model for each locus the records show a mutant at (B and D together when both do).
  const std::vector<std::vector<int>> groups = ModelLoci(mutants);
  std::vector<int> coloured;
  for (size_t b = 0; b < pedigree.birds.size(); ++b)
    if (pedigree.birds[b].coloured) coloured.push_back(static_cast<int>(b));
  for (const std::vector<int>& loci : groups) {
    const ColourModel model = ColourModel::ForLoci(loci, mutants, settings);
    const CarrierInference r = InferCarriers(pedigree, model, settings, coloured, names);
    if (r.approximate) {
      // Zero means no approximate model so far; after that the smallest radius is kept, so models
      // at 4 and then 3 generations report 3.
      review.approximate = true;
      review.generations =
          review.generations ? std::min(review.generations, r.generations) : r.generations;
    }
    if (r.impossible) review.problems.push_back(r.problem);
    review.problems.insert(review.problems.end(), r.declared.begin(), r.declared.end());
  }
  // Stability keeps problems of equal kind and key in order of arrival, the pedigree's own before
  // those of the models.
  std::stable_sort(review.problems.begin(), review.problems.end(),
                   [](const ColourProblem& a, const ColourProblem& b) {
                     if (a.kind != b.kind) return a.kind < b.kind;
                     return a.key < b.key;
                   });
  return review;
}

// The approximation notice comes first and can stand above the line saying there are no problems.
std::vector<std::string> ReviewLines(const ColourReview& review) {
  std::vector<std::string> lines;
  if (review.approximate) lines.push_back(ApproximationLine(review.generations));
  for (const ColourProblem& p : review.problems) lines.push_back(p.Line());
  if (review.problems.empty()) lines.push_back("No hay problemas en los colores.");
  return lines;
}

std::string ReviewCsv(const ColourReview& review, char delimiter) {
  std::string out(kUtf8Bom);
  CsvWriter csv(out, delimiter);
  csv.Header({"factor", "problema", "pajaros"});
  for (const ColourProblem& p : review.problems) {
    csv.Utf8(p.factor);
    csv.Utf8(p.problem);
    std::string birds;
    // The separator goes before every bird but the first, so a problem without birds gives an
    // empty field.
    for (size_t i = 0; i < p.birds.size(); ++i) birds += (i ? "; " : "") + p.birds[i];
    csv.Utf8(birds);
    csv.EndRow();
  }
  return out;
}
