// An A4 pedigree certificate: the bird and four generations of its ancestors, left to right.
#pragma once

#include <filesystem>
#include <string>

#include "data/bird_name.h"
#include "data/kinship.h"

struct PedigreeHeading {
  std::string breeder;  // number, and name and surnames when enrolled (UTF-8)
  std::string date;     // dd/mm/aaaa
  double inbreeding;    // F of the bird
  BirdNames names;      // how each bird is written
};

bool WritePedigreePdf(const std::filesystem::path& path, Pedigree& pedigree, int bird,
                      const PedigreeHeading& heading, std::string& error);
