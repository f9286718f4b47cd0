/*
 * Ranks a season's cards by the inbreeding of their young and lays the ranking out as fixed-width
 * text. RankPairsByInbreeding numbers the cards before sorting, so each row keeps its place in the
 * season file; SeasonInbreedingReport then prints the rows in the order it receives them and does
 * no sorting of its own.
 */
#include "breeding/season_inbreeding.h"

#include <algorithm>

#include "data/bird_base.h"
#include "text/cp437.h"
#include "text/spanish_numbers.h"

namespace {

std::string Padded(std::string text, size_t width) {
  // Cuts as well as pads: a name of more than 28 characters loses its end, so the columns after it
  // stay in line.
  text.resize(width, ' ');
  return text;
}

}  // namespace

std::vector<PairInbreeding> RankPairsByInbreeding(const BirdBaseReader& base,
                                                  const std::vector<PairRecord>& pairs,
                                                  const BaseInbreeding* kept) {
  std::vector<PairInbreeding> out;
  for (size_t n = 0; n < pairs.size(); ++n) {
    PairInbreeding row{static_cast<long>(n) + 1,
                       AdultBirdKey(pairs[n].male.ring, pairs[n].male.year),
                       AdultBirdKey(pairs[n].female.ring, pairs[n].female.year),
                       {}};
    row.young = InbreedingOfYoung(base, row.male, row.hen, kept);
    out.push_back(row);
  }
  const auto known = [](const PairInbreeding& r) {
    return r.young.outcome == YoungInbreeding::Known;
  };
  // The stable sort is what keeps ties in card order: cards 1 to 4 with F 0.0625, none known,
  // 0.125 and 0.0625 come out as 3, 1, 4, 2.
  std::stable_sort(out.begin(), out.end(), [&](const PairInbreeding& a, const PairInbreeding& b) {
    if (known(a) != known(b)) return known(a);
    return a.young.f > b.young.f;
  });
  return out;
}

SeasonInbreedingLines SeasonInbreedingReport(const std::vector<PairInbreeding>& ranked,
                                             const BirdNames& names, const std::string& breeder,
                                             const std::string& season) {
  SeasonInbreedingLines out;
  out.heading = Tx("Criador ") + breeder + Tx(", temporada ") + season + ": " +
                std::to_string(ranked.size()) + (ranked.size() == 1 ? " pareja" : " parejas");
  out.legend = Tx("* = desde el ") + PercentText(kInbreedingMark) + Tx(" (primos hermanos)");
  out.columns = Tx(" Pareja Macho                        Hembra                       F crías");
  for (const PairInbreeding& r : ranked) {
    const std::string f = r.young.outcome == YoungInbreeding::Known ? YoungInbreedingValue(r.young)
                                                                    : Tx("sin pedigrí");
    // Pushed together with its row, so marked[i] always speaks of rows[i].
    out.marked.push_back(r.young.Marked());
    out.rows.push_back(std::string(r.young.Marked() ? "*" : " ") +
                       Padded(std::to_string(r.pair), 5) + " " + Padded(names.Name(r.male), 28) +
                       " " + Padded(names.Name(r.hen), 28) + " " + f);
  }
  return out;
}
