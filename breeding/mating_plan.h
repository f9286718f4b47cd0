// The mating plan: the kinship of every male with every hen of a set of candidates (the F their
// young would have), and the assignment of one male to each hen, each male taking at most k
// hens, that makes the young's mean F the least possible: an exact minimum-cost assignment.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "breeding/inbreeding_mark.h"
#include "data/bird_base_reader.h"
#include "data/bird_name.h"
#include "data/bird_sexes.h"
#include "data/pair_record.h"

class BaseInbreeding;

// What a plan is asked for: how many hens a male may take, and the F from which a cell and a
// pair are marked.
struct MatingParameters {
  int perMale = 2;
  double threshold = kInbreedingMark;
};
// Each as typed: a whole number of 1 to 9; a percentage above 0 and up to 100, with a comma or
// a point ("6,25"). False, with what is wrong in Spanish (code page 437), for any other text.
bool ParsePerMale(std::string_view text, int& perMale, std::string& problem);
bool ParseThreshold(std::string_view text, double& threshold, std::string& problem);
// The values as a field shows them: "2", "6,25".
std::string PerMaleText(int perMale);
std::string ThresholdText(double threshold);

struct MatingTable {
  std::vector<std::string> males, hens;  // keys, as given
  std::vector<std::string> maleVarieties, henVarieties;
  std::vector<std::vector<double>> f;     // f[male][hen]: F of their young
  std::vector<double> maleMean, henMean;  // mean kinship to the candidates of the other sex
};

// The table over the candidates' pedigree, one kinship column per hen. False, with the reason in
// Spanish, when a bird is its own ancestor in the base.
// The F kept for the base, when given, spares working out the whole pedigree's.
bool BuildMatingTable(const BirdBaseReader& base, const std::vector<std::string>& males,
                      const std::vector<std::string>& hens, MatingTable& table, std::string& error,
                      const BaseInbreeding* kept = nullptr);

// The candidates the base does not hold, which count as birds of no known parents (F 0 %): "" when
// there is none, else "Fuera de la base general: 3 de 11 pájaros (cuentan sin padres conocidos)"
// (code page 437). outside: each candidate's mark, males then hens.
std::string OutsideTheBaseLine(const BirdBaseReader& base, const std::vector<std::string>& males,
                               const std::vector<std::string>& hens,
                               std::vector<bool>* outside = nullptr);

struct MatingPlan {
  std::vector<int> maleOfHen;  // for each hen, its male; -1 when there were too few males
  double meanF = 0;            // over the hens given a male
};

// The assignment of least total F of the young with each male given at most perMale hens, found
// exactly (a shortest augmenting path method over perMale copies of each male). Of plans whose
// totals differ by less than 10^-9, the one that uses the earlier males, the earlier hens taking
// the earlier ones, is taken, the same every time.
MatingPlan PlanMatings(const std::vector<std::vector<double>>& f, int perMale);

// The lines of the plan that the screen, the paper and the tool show alike (code page 437): its
// heading, and each hen with her male (or none) and the F of their young, marked "*" from the
// threshold on.
std::string PlanHeading(const MatingPlan& plan, const MatingParameters& parameters);
// What the marks are, and how many pairs of the plan bear one.
std::string PlanMarks(const MatingTable& table, const MatingPlan& plan,
                      const MatingParameters& parameters);
std::string PlanLine(const MatingTable& table, const MatingPlan& plan, size_t hen,
                     const MatingParameters& parameters, const BirdNames& names);
bool PlanLineMarked(const MatingTable& table, const MatingPlan& plan, size_t hen,
                    const MatingParameters& parameters);
// The table and the plan as lines of text (code page 437) for paper and the tools: the birds
// numbered M1.. and H1.. with their means, the table in blocks of ten hens, then the plan; cells
// and pairs from the threshold on marked "*".
std::vector<std::string> MatingPlanLines(const MatingTable& table, const MatingPlan& plan,
                                         const MatingParameters& parameters,
                                         const BirdNames& names);

// The males and hens of a season's cards, in card order, each once; a parent whose ring gives no
// key is left out.
void SeasonCandidates(const std::vector<PairRecord>& cards, std::vector<std::string>& males,
                      std::vector<std::string>& hens);

// The birds a plan of a breeder's season starts from. A season with cards: their males and
// hens. A season not yet entered: the adults of the cards of the breeder's last two seasons and
// the young ringed in the last of them (from the bird base), each with its sex from the cards'
// slots, else from what the breeder answered; the young of no known sex wait apart for one.
struct PlanCandidates {
  bool fromCards = false;                   // the season's own cards
  std::vector<long> seasons;                // where they came from, oldest first
  std::vector<std::string> males, hens;     // keys
  std::vector<std::string> unsexed;         // young of no known sex
  std::vector<std::string> contradictions;  // a bird whose cards and answer disagree
  std::string error;  // a season file that could not be read (Spanish, code page 437)
};
PlanCandidates CandidatesForSeason(const std::filesystem::path& dir, const BirdBaseReader& base,
                                   const char (&breederNumber)[4], long year,
                                   const CardSexes& cards, const RememberedSexes& remembered);
// The young ringed in a breeder's season, as the bird base holds them: key order.
std::vector<std::string> YoungOfSeason(const BirdBaseReader& base, const BirdNames& names,
                                       const std::string& breederNumber, long season);
// Where the candidates came from, and each of them with its year, variety and sex, as the screen
// and the tool list them (code page 437).
std::vector<std::string> CandidateLines(const PlanCandidates& candidates,
                                        const BirdBaseReader& base, const BirdNames& names);
