// The F the young of every card of a breeder's season would have, highest first: the list that
// "Consanguinidad parejas" shows and prints.
#pragma once

#include <string>
#include <vector>

#include "breeding/inbreeding_summary.h"
#include "data/bird_base_reader.h"
#include "data/bird_name.h"
#include "data/pair_record.h"

struct PairInbreeding {
  long pair;              // the card's number in its season file
  std::string male, hen;  // their keys; empty for a ring without one
  YoungInbreeding young;
};
// The cards of a season with the F of their young, highest first (ties by card number), those
// without any parent in the base last.
std::vector<PairInbreeding> RankPairsByInbreeding(const BirdBaseReader& base,
                                                  const std::vector<PairRecord>& pairs,
                                                  const BaseInbreeding* kept = nullptr);

// The list as the screen and the paper show it (code page 437).
struct SeasonInbreedingLines {
  std::string heading;            // "Criador 12, temporada 1998: 4 parejas"
  std::string legend;             // what "*" stands for
  std::string columns;            // the columns' names
  std::vector<std::string> rows;  // a card each, "*" first when its F is marked
  std::vector<bool> marked;
};
SeasonInbreedingLines SeasonInbreedingReport(const std::vector<PairInbreeding>& ranked,
                                             const BirdNames& names, const std::string& breeder,
                                             const std::string& season);
