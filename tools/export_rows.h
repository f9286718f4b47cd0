// The rows of the export, one way for every kind of file it writes: the CSV files and the
// workbook. Rows is a writer of typed cells (Text, Plain, Utf8, Number, IsoDate, EndRow).
#pragma once

#include <string_view>
#include <vector>

#include "breeding/kinship.h"
#include "breeding/mating_plan.h"
#include "data/bird_base_reader.h"
#include "data/bird_name.h"
#include "data/bird_record.h"
#include "data/breeder_record.h"
#include "data/card_fields.h"
#include "data/pair_record.h"

template <size_t N>
std::string_view View(const char (&field)[N]) {
  return std::string_view(field, N);
}

// A breeder's row: number, name, surnames, working year (never the password).
template <typename Rows>
void BreederRow(Rows& rows, const BreederRecord& b) {
  rows.Text(View(b.breederNumber));
  rows.Plain(View(b.name));
  rows.Plain(View(b.surnames));
  rows.Text(View(b.workingYear));
  rows.EndRow();
}

// The rows of a season's cards.
template <typename Rows>
void PairRows(Rows& rows, const std::vector<PairRecord>& pairs, std::string_view number,
              std::string_view digits, std::string_view file, long season) {
  for (size_t n = 1; n <= pairs.size(); ++n) {
    const PairRecord& r = pairs[n - 1];
    rows.Text(number);
    rows.Number(season);
    rows.Text(digits);
    rows.Plain(file);
    rows.Number(static_cast<long>(n));
    if (r.status == Active || r.status == Dropped)
      rows.Utf8(r.status == Active ? "activa" : "baja");
    else
      rows.Number(r.status);
    for (const ParentEntry* e : {&r.male, &r.female}) {
      const BirdPartViews ring = SplitCardRingViews(View(e->ring));
      rows.Text(ring.breeder);
      rows.Text(ring.ring);
      rows.Text(View(e->year));
      rows.Plain(View(e->variety));
      rows.Plain(View(e->origin));
    }
    for (const LayingEntry& c : r.clutches) {
      rows.Text(View(c.date));
      rows.IsoDate(IsClutchEmpty(c) ? "" : IsoDate(View(c.date), season));
      for (int16_t v : {c.eggs, c.failed, c.hatched, c.dead}) rows.Number(v);
      rows.Text(View(c.rings));
    }
    rows.Text(View(r.remarks));
    rows.EndRow();
  }
}

// The rows of the birds of the base.
template <typename Rows>
void BirdRows(Rows& rows, const BirdRecord* birds, size_t n, const BirdNames& names) {
  for (const BirdRecord* r = birds; r != birds + n; ++r) {
    for (const char* key : {r->birdKey, r->fatherKey, r->motherKey}) {
      const BirdPartViews parts = names.SplitViews(std::string_view(key, 15));
      rows.Text(parts.breeder);
      rows.Text(parts.ring);
      rows.Text(parts.year);
      if (key == r->birdKey) rows.Plain(View(r->variety));
    }
    rows.EndRow();
  }
}

// Every bird's F: breeder, ring, year, variety and F in % (empty for a bird on a loop).
template <typename Rows>
void InbreedingRows(Rows& rows, const BirdBaseReader& base, const BirdInbreeding& b,
                    const BirdNames& names) {
  const BirdRecord& r = base.At(b.record);
  const BirdPartViews parts = names.SplitViews(View(r.birdKey));
  rows.Text(parts.breeder);
  rows.Text(parts.ring);
  rows.Text(parts.year);
  rows.Plain(View(r.variety));
  if (b.loop)
    rows.Empty();  // a pedigree with a loop gives no F
  else
    rows.Percent(b.f * 100, 4);
  rows.EndRow();
}

// The mating table: a row a male, his mean kinship and the F of his young with each hen, in %.
template <typename Rows>
void MatingTableRows(Rows& rows, const MatingTable& table, const BirdNames& names) {
  for (size_t m = 0; m < table.males.size(); ++m) {
    rows.Plain(names.Name(table.males[m]));
    rows.Percent(table.maleMean[m] * 100, 2);
    for (double f : table.f[m]) rows.Percent(f * 100, 2);
    rows.EndRow();
  }
}

// The plan: each hen, her male and their young's F in % (empty when she has none).
template <typename Rows>
void MatingPlanRows(Rows& rows, const MatingTable& table, const MatingPlan& plan,
                    const BirdNames& names) {
  for (size_t h = 0; h < table.hens.size(); ++h) {
    const int m = plan.maleOfHen[h];
    rows.Plain(names.Name(table.hens[h]));
    if (m < 0) {
      rows.Empty();
      rows.Empty();
    } else {
      rows.Plain(names.Name(table.males[static_cast<size_t>(m)]));
      rows.Percent(table.f[static_cast<size_t>(m)][h] * 100, 2);
    }
    rows.EndRow();
  }
}
