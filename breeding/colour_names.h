// The names of a young bird's colour, from its genotype and the loci in play (those where a
// parent has a mutant; the rest say nothing): what shows ("isabela opal amarillo intenso"), the
// same with what it carries ("negro /bruno /ágata"), and the genotype ("Z[+,ag]/Z[b,ag] Op:+/op").
// UTF-8.
#pragma once

#include <array>
#include <string>

#include "breeding/colour_loci.h"

using LociInPlay = std::array<bool, kLoci>;

std::string VisibleName(const ColourGenotype& g, const LociInPlay& inPlay);
std::string NameWithCarriers(const ColourGenotype& g, const LociInPlay& inPlay);
std::string GenotypeText(const ColourGenotype& g, const LociInPlay& inPlay);
