// "[5] Consanguinidad parejas": every pair card of a breeder's season with the inbreeding its
// young would have, highest first, those from 6.25 % on marked; paged, and printable.
#pragma once

#include <string>
#include <vector>

#include "data/bird_base_reader.h"
#include "data/bird_name.h"
#include "data/pair_record.h"
#include "shell/program.h"

void ShowPairInbreeding(Program& p);

struct PairInbreeding {
  long pair;                 // the card's number in its season file
  std::string male, hen;     // their keys; empty for a ring without one
  bool known;                // a parent is in the base: f means something
  double f;                  // of the young
};
// The cards of a season with the F of their young, highest first (ties by card number), those
// without any parent in the base last.
std::vector<PairInbreeding> RankPairsByInbreeding(const BirdBaseReader& base,
                                                  const std::vector<PairRecord>& pairs);
// The report's lines (code page 437), as they print.
std::vector<std::string> PairInbreedingLines(const std::vector<PairInbreeding>& ranked,
                                             const BirdNames& names);
