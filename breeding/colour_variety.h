// The variety a card's field holds, as breeders write it ("Verde /bruno", "Ágata opal rojo
// mosaico", "isab. pastel ?opal"), read into what the bird shows at each locus and what it is
// declared to carry. Accents and capitals do not count; abbreviations and unique beginnings of
// words are understood. Texts in and out are UTF-8.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "breeding/colour_loci.h"
#include "data/bird_sexes.h"

// One Z chromosome declared carried: the visible Z with the named mutants put in.
struct CarriedChromosome {
  std::array<uint8_t, kZLoci> put{};  // the allele put in at each locus; 0 leaves the visible one
  std::vector<std::string> factors;   // as named: "bruno", "ágata", "pastel"
};

struct VarietyReading {
  ColourObservation seen = Unseen();
  std::vector<CarriedChromosome> carriedZ;
  bool trans = false;  // paspartú, doble portador: the two carried Z are the two Z
  // The allele declared carried at each autosomal locus (0: none).
  std::array<uint8_t, kLoci - kZLoci> carried{};
  // The first thing that stops the variety being used (every locus is then unseen), and what
  // was left out of it.
  std::string error;
  std::vector<std::string> warnings;
  bool Used() const { return error.empty(); }
};

struct VarietyRules {
  bool mosaicSexLinked = false;  // "mosaico" observes the Z locus Mo
};

// The reading of a variety of a bird of that sex (Unknown: a hen's rules are not applied).
VarietyReading ReadVariety(std::string_view utf8, Sex sex, const VarietyRules& rules = {});

// The allele shown at a Z locus when the observation gives one class; wild when unseen.
uint8_t VisibleZAllele(const ColourObservation& seen, int locus);

// True when a cock's two carried Z leave the phase to be asked: cis or trans.
bool PhaseIsOpen(const VarietyReading& reading);
