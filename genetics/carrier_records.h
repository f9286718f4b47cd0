// What the carrier and review screens read before they compute: the genetics settings, the
// bird base, the breeders' numbers and the colour pedigree of every card.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "breeding/colour_pedigree.h"
#include "data/bird_base_reader.h"
#include "data/bird_name.h"
#include "data/genetics_settings.h"
#include "shell/program.h"

struct CarrierRecords {
  GeneticsSettings settings;
  std::shared_ptr<const BirdBaseReader> base;
  BirdNames names;
  ColourPedigree pedigree;
};

// Says on row that it is computing, then reads; nothing, once the failure is told, when the
// records cannot be read. asked: keys gathered whether or not they tell anything.
std::optional<CarrierRecords> ReadCarrierRecords(Program& p, int row,
                                                 const std::vector<std::string>& asked = {});
