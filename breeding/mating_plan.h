// The mating plan: the kinship of every male with every hen of a set of candidates (the F their
// young would have), and the assignment of one male to each hen, each male taking at most k
// hens, that makes the young's mean F the least possible: an exact minimum-cost assignment.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "data/bird_base_reader.h"
#include "data/bird_name.h"
#include "data/pair_record.h"

struct MatingTable {
  std::vector<std::string> males, hens;  // keys, as given
  std::vector<std::string> maleVarieties, henVarieties;
  std::vector<std::vector<double>> f;     // f[male][hen]: F of their young
  std::vector<double> maleMean, henMean;  // mean kinship to the candidates of the other sex
};

// The table over the candidates' pedigree, one kinship column per hen. False, with the reason in
// Spanish, when a bird is its own ancestor in the base.
bool BuildMatingTable(const BirdBaseReader& base, const std::vector<std::string>& males,
                      const std::vector<std::string>& hens, MatingTable& table, std::string& error);

struct MatingPlan {
  std::vector<int> maleOfHen;  // for each hen, its male; -1 when there were too few males
  double meanF = 0;            // over the hens given a male
};

// The assignment of least total F of the young with each male given at most perMale hens, found
// exactly (the Hungarian method over perMale copies of each male). Of plans whose totals differ
// by less than 10^-9, the one that uses the earlier males is taken, the same every time.
MatingPlan PlanMatings(const std::vector<std::vector<double>>& f, int perMale);

// The table and the plan as lines of text (code page 437) for paper and the tools: the birds
// numbered M1.. and H1.. with their means, the table in blocks of ten hens, then the plan; cells
// and pairs from the threshold on marked "*".
std::vector<std::string> MatingPlanLines(const MatingTable& table, const MatingPlan& plan,
                                         int perMale, double threshold, const BirdNames& names);

// The males and hens of a season's cards, in card order, each once; a parent whose ring gives no
// key is left out.
void SeasonCandidates(const std::vector<PairRecord>& cards, std::vector<std::string>& males,
                      std::vector<std::string>& hens);
// What the cards of every enrolled breeder say of a bird: 1 male, 2 hen, 0 never a parent on a
// card (or both).
int SexOnTheCards(const std::filesystem::path& dir, const std::string& key);
