#include "breeding/colour_loci.h"

#include <algorithm>

int VisibleClass(const ColourGenotype& g, int locus) {
  if (OnZ(locus)) {
    // Wild first is dominance order: a cock shows the more dominant of his two alleles.
    return g.hen ? g.z[0][locus] : std::min(g.z[0][locus], g.z[1][locus]);
  }
  const auto [x, y] = std::minmax(g.Pair(locus)[0], g.Pair(locus)[1]);
  switch (locus) {
    case kDominantWhite:
    case kIntensive:
      return y > 0;  // dominant
    case kRed:
    case kJaspe:
      return x + y;  // each allele counts
    case kOpal:
    case kPhaeo:
      if (x == 0) return 0;
      return x == y ? x : 3;
    default:
      return x;  // recessive: shown on both
  }
}

ColourObservation Unseen() {
  ColourObservation o{};
  for (int l = 0; l < kLoci; ++l) o[l] = AllClasses(l);
  return o;
}
