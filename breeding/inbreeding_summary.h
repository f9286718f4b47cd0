// What the tools, the screens and the certificate tell of a bird's inbreeding, or of the young a
// male and a hen would have: F, the generations it rests on, and the common ancestors' shares.
#pragma once

#include <string>
#include <vector>

#include "breeding/inbreeding_mark.h"
#include "data/bird_base_reader.h"
#include "data/bird_name.h"

class BaseInbreeding;

// The common ancestors a breeder looks for stand in the last generations; beyond them every
// bird of a closed aviary is one, and listing them costs the square of the pedigree.
constexpr int kCommonAncestorGenerations = 6;

struct AncestorShare {
  std::string key, variety;  // code page 437
  double share;              // its part of F, largest first
};

struct InbreedingSummary {
  enum Outcome { Worked, NotInBase, Loop } outcome = Worked;
  std::string missingKey;                    // the bird not in the base
  std::string error;                         // the loop, in Spanish
  std::string loopKey;                       // the bird on it
  std::vector<std::string> keys, varieties;  // the bird, or the male and the hen, as found
  double f = 0;
  int generations = 0;
  std::vector<AncestorShare> common;
  // 0 when the shares cover the whole pedigree (and add up to F); else they cover only this many
  // last generations.
  int commonGenerations = 0;
};

// One key: the bird's own F; two: the F of the young of that male and hen. Over the whole
// recorded pedigree, or generations of it (0 for the whole). The F kept for the base, when given,
// spares working out the whole pedigree's.
InbreedingSummary SummarizeInbreeding(const BirdBaseReader& base,
                                      const std::vector<std::string>& keys, int generations = 0,
                                      const BaseInbreeding* kept = nullptr);

// The summary as the screen, the tool and the certificate tell it (code page 437): the bird or
// the male and the hen, F, the generations, the heading of the common ancestors and each with
// its share.
struct InbreedingLines {
  std::vector<std::string> birds;  // "Pájaro: ..." or "Macho: ...", "Hembra: ..."
  std::string f;                   // "Coeficiente de consanguinidad (F): 25,00 %"
  bool marked = false;             // F from the mark on
  std::string generations;         // "Generaciones de pedigrí usadas: 2"
  std::string reference;           // what an F means, in breeders' words
  std::string common;  // "Antepasados comunes y su aportación:", or that there are none
  struct Share {
    std::string name, share;  // "AB12-10 (1998) Verde", "12,50 %"
  };
  std::vector<Share> shares;
};
InbreedingLines SummaryLines(const InbreedingSummary& s, const BirdNames& names);
// What an F means, in breeders' words: the F of the young of brothers, half brothers, cousins.
std::string InbreedingReference();
// The common ancestors on one line, the first few of them: "Antepasados comunes: AB12-10 (1998)
// 12,50 %; ...", or that there are none.
std::string CommonAncestorsLine(const InbreedingSummary& s, const BirdNames& names, size_t most);
// Why there is no summary: the loop, or the bird missing from the base (code page 437).
std::string SummaryFailure(const InbreedingSummary& s, const BirdNames& names);

// The F the young of a card's male and hen would have, from the base: the card and the list of a
// season's cards show it. Keys empty for a parent whose ring gives none.
struct YoungInbreeding {
  enum Outcome { NoParents, Loop, NoPedigree, Known } outcome = NoParents;
  double f = 0;
  bool Marked() const { return outcome == Known && IsMarked(f); }
};
YoungInbreeding InbreedingOfYoung(const BirdBaseReader& base, const std::string& male,
                                  const std::string& hen, const BaseInbreeding* kept = nullptr);
// "12,50 %", "sin pedigrí", "ciclo"; empty without parents (code page 437).
std::string YoungInbreedingValue(const YoungInbreeding& y);
