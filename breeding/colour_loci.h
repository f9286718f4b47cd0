// The colour loci of the canary, their alleles (wild first) and the classes a bird can show at
// each. A cock is ZZ, a hen ZW; the W carries no colour gene, so a hen shows every Z factor.
#pragma once

#include <array>
#include <cstdint>

// Sex-linked loci in the order of the Z chain (B - D - Pa - Iv - Mo), then the autosomal ones.
enum Locus : int {
  kBrown,           // B: + b
  kDilute,          // D: + ag sa (satiné is an allele of ágata)
  kPastel,          // Pa: + pa
  kIvory,           // Iv: + iv
  kMosaic,          // Mo: + mo, only in the sex-linked mosaic model
  kDominantWhite,   // W: + W
  kRecessiveWhite,  // Wh: + wh
  kRed,             // R: + R (amarillo, naranja, rojo)
  kIntensive,       // I: + I
  kOpal,            // Op: + op ox
  kPhaeo,           // A: + a tz (feo, topacio)
  kEumo,            // Eu
  kCobalt,          // Co
  kUrucum,          // Ur
  kJaspe,           // J: + J
  kLoci
};
constexpr int kZLoci = kDominantWhite;  // the first kZLoci loci are on the Z

constexpr bool OnZ(int locus) {
  return locus < kZLoci;
}

struct LocusInfo {
  const char* name;  // as the genotype text writes it
  int alleles;
  std::array<const char*, 3> allele;
  int classes;  // the visible classes
};

constexpr std::array<LocusInfo, kLoci> kLocusInfo{{
    {"B", 2, {"+", "b", ""}, 2},
    {"D", 3, {"+", "ag", "sa"}, 3},
    {"Pa", 2, {"+", "pa", ""}, 2},
    {"Iv", 2, {"+", "iv", ""}, 2},
    {"Mo", 2, {"+", "mo", ""}, 2},
    {"W", 2, {"+", "W", ""}, 2},
    {"Wh", 2, {"+", "wh", ""}, 2},
    {"R", 2, {"+", "R", ""}, 3},
    {"I", 2, {"+", "I", ""}, 2},
    {"Op", 3, {"+", "op", "ox"}, 4},
    {"A", 3, {"+", "a", "tz"}, 4},
    {"Eu", 2, {"+", "eu", ""}, 2},
    {"Co", 2, {"+", "co", ""}, 2},
    {"Ur", 2, {"+", "ur", ""}, 2},
    {"J", 2, {"+", "J", ""}, 3},
}};

// A bird's alleles at every locus: a cock's two Z (z[0], z[1]) and two of each autosome; a hen
// has z[0] only (z[1] stays wild and means nothing).
struct ColourGenotype {
  bool hen = false;
  std::array<std::array<uint8_t, kZLoci>, 2> z{};
  std::array<std::array<uint8_t, 2>, kLoci - kZLoci> autosome{};

  std::array<uint8_t, 2>& Pair(int locus) { return autosome[locus - kZLoci]; }
  const std::array<uint8_t, 2>& Pair(int locus) const { return autosome[locus - kZLoci]; }
};

// The class a bird shows at a locus (the index of the class, see VisibleClass in
// colour_variety.h for their meaning):
//   Z loci: the allele shown (a cock shows a mutant only on both Z, D its most dominant allele);
//   W, Wh, I, Eu, Co, Ur: 0 or 1 (shown); R: 0 amarillo, 1 naranja, 2 rojo;
//   Op and A: 0 wild, 1 and 2 the mutant on both, 3 the compound; J: 0, 1 SD, 2 DD.
int VisibleClass(const ColourGenotype& g, int locus);

// The classes a bird may show at each locus, one bit a class; every bit is "unseen".
using ColourObservation = std::array<uint8_t, kLoci>;
constexpr uint8_t AllClasses(int locus) {
  return static_cast<uint8_t>((1u << kLocusInfo[locus].classes) - 1);
}
ColourObservation Unseen();
