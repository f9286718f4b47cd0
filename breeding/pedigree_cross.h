// The young of two birds of the records "según el pedigrí": for each colour model in play, a son
// and a daughter of the pair join the pedigree and their zygotes come out of the carrier
// inference in exact rationals, so that what the parents carry and how they are related count;
// the models multiply (pastel and marfil free of bruno and ágata), red, intensive and mosaic come
// from the varieties, and a model whose records cannot be true comes from the varieties too.
#pragma once

#include <string>
#include <vector>

#include "breeding/colour_cross.h"
#include "breeding/colour_pedigree.h"
#include "breeding/colour_report.h"
#include "data/genetics_settings.h"

// fromVarieties is part one's cross of the two birds' varieties. False with the reason (UTF-8)
// when the pedigree around the pair passes the bound.
bool PedigreeCross(const ColourPedigree& pedigree, int cock, int hen,
                   const CrossResult& fromVarieties, const GeneticsSettings& settings,
                   CrossResult& result, ColourFootFacts& facts, std::string& error);
