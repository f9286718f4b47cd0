#include "reports/statistics.h"

#include "data/season_file.h"
#include "reports/report_format.h"
#include "reports/report_input.h"
#include "shell/screenkit.h"
#include "text/cp437.h"

namespace fs = std::filesystem;

void BreedingCounts::Add(const PairRecord& pair) {
  for (const LayingEntry& c : pair.clutches) {
    eggs += c.eggs;
    failed += c.failed;
    hatched += c.hatched;
    dead += c.dead;
  }
}

void BreedingCounts::Add(const BreedingCounts& o) {
  eggs += o.eggs;
  failed += o.failed;
  hatched += o.hatched;
  dead += o.dead;
}

namespace {

// The four rates, in single precision.
float Ifa(const BreedingCounts& c) {
  return c.failed * 100.0f / c.eggs;
}
float Iba(const BreedingCounts& c) {
  return c.dead * 100.0f / c.hatched;
}
float Ipn(const BreedingCounts& c) {
  return (c.eggs - c.failed) * 100.0f / c.eggs;
}
float Ipv(const BreedingCounts& c) {
  return (c.hatched - c.dead) * 100.0f / c.hatched;
}

}  // namespace

namespace {

// The widest a row may be from column 3 with the frame whole on column 80.
constexpr size_t kRowRoom = 77;

std::string SeasonRowAs(long year, const BreedingCounts& c, bool fitted) {
  const auto f = fitted ? FormatUsingFitted : FormatUsing;
  std::string row = AsNumber(year) + "   ";
  row += f("###  ", {c.eggs}) + f("###  ", {c.failed});
  row += c.eggs != 0 ? f(" ##.#%  ", {Ifa(c)}) : std::string(8, ' ');
  row += f("###  ", {c.hatched}) + f("###  ", {c.dead});
  row += c.hatched != 0 ? f(" ##.#%  ", {Iba(c)}) : std::string(8, ' ');
  row += f("###  ", {c.hatched - c.dead});
  if (c.eggs != 0 && c.hatched != 0) row += f("  ##.#%     ##.#%", {Ipn(c), Ipv(c)});
  return row;
}

std::string TotalsRowAs(const BreedingCounts& t, bool fitted) {
  const auto f = fitted ? FormatUsingFitted : FormatUsing;
  return f(" Total   ###  ###   ##.#%  ###  ###   ##.#%  ###",
           {t.eggs, t.failed, Ifa(t), t.hatched, t.dead, Iba(t), t.hatched - t.dead}) +
         f("    ##.#%     ##.#%", {Ipn(t), Ipv(t)});
}

}  // namespace

// A row keeps the "%" of a value too wide for its column while the row fits the frame; past
// it, such values show as "***" and the frame stays whole.
std::string SeasonRow(long year, const BreedingCounts& c) {
  const std::string row = SeasonRowAs(year, c, false);
  return row.size() <= kRowRoom ? row : SeasonRowAs(year, c, true);
}

std::string TotalsRow(const BreedingCounts& t) {
  if (t.eggs == 0 || t.hatched == 0) return {};
  const std::string row = TotalsRowAs(t, false);
  return row.size() <= kRowRoom ? row : TotalsRowAs(t, true);
}

YearStatistics ComputeYearStatistics(const fs::path& dir, const char (&breederNumber)[4],
                                     long firstYear, long lastYear, PairRecord& lastPair) {
  YearStatistics out;
  const DataDirectoryListing listing(dir);
  std::vector<PairRecord> pairs;
  for (const Season& season : SeasonsOfRange(listing, breederNumber, firstYear, lastYear)) {
    if (!ReadSeasonPairs(season.path, pairs, out.error)) {
      out.read = false;
      return out;
    }
    if (pairs.empty()) continue;  // only a partial record: no pair, no row
    BreedingCounts season_counts;
    for (const PairRecord& pair : pairs) season_counts.Add(pair);
    lastPair = pairs.back();
    out.rows.push_back(SeasonRow(season.year, season_counts));
    out.total.Add(season_counts);
  }
  return out;
}

namespace {

constexpr int kFirstRow = 11;
constexpr int kRowsPerPage = 13;  // rows 11 to 23 while more follow; row 25 asks for a key

void DrawResultHeading(Program& p, bool withColumns) {
  DrawScreenHeader(p);
  PrintAt(p, 1, 20, " ESTADISTICAS DE PAREJAS POR AÑOS ");
  PrintAt(p, 3, 3, "Ifa = Indice de fallos ( % de huevos agua ).");
  PrintAt(p, 4, 3, "Iba = Indice de bajas ( % de pajaros nacidos que han muerto ).");
  PrintAt(p, 5, 3, "Ipn = Indice de pájaros nacidos en %");
  PrintAt(p, 6, 3, "Ipv = Indice de pájaros que han sobrevivido en %");
  if (withColumns)
    PrintAt(p, 10, 3, " Año     Hu.  Fa.  Ifa(%)  Pa.  Ba.  Iba(%)  To.    Ipn(%)    Ipv(%)");
}

}  // namespace

void ShowYearStatistics(Program& p) {
  DrawScreenHeader(p);
  PrintAt(p, 3, 3, " Introduce criador, año inicio, y año final.");
  long first = 0, last = 0;
  if (!AskBreederAndYears(p, first, last)) return;
  const YearStatistics stats =
      ComputeYearStatistics(p.dir, p.CurrentBreeder.breederNumber, first, last, p.CurrentPair);
  if (!stats.read) {
    ShowFailure(p, Tx("No se puede leer un archivo de parejas. ") + stats.error);
    return;
  }
  // The "=" line and the totals (2 rows) or the message (3 rows) follow the season rows on the
  // last screen; a range with more rows than fit goes a screen at a time.
  const std::string totals = TotalsRow(stats.total);
  const size_t tail = totals.empty() ? 3 : 2;
  const size_t n = stats.rows.size();
  const bool columns = n > 0;
  size_t shown = 0;
  while (n - shown + tail > 25 - kFirstRow + 1) {
    DrawResultHeading(p, columns);
    const size_t page = std::min<size_t>(kRowsPerPage, n - shown);
    for (size_t i = 0; i < page; ++i)
      PrintAt(p, kFirstRow + static_cast<int>(i), 3, stats.rows[shown + i]);
    shown += page;
    SetColourRole(p, RoleAttention);
    PrintAt(p, 25, 3, "Hay más años: pulsa una tecla para ver la pantalla siguiente");
    SetColourRole(p, RoleNormal);
    WaitKey(p);
  }
  DrawResultHeading(p, columns);
  int row = kFirstRow;
  for (; shown < n; ++shown) PrintAt(p, row++, 3, stats.rows[shown]);
  PrintAt(p, row, 3, std::string(71, '='));
  if (!totals.empty())
    PrintAt(p, row + 1, 3, totals);
  else
    PrintAt(p, row + 2, 1, "*** No existen datos o estos son erróneos");
  WaitKey(p);
}
