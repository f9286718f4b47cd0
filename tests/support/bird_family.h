// A bird base written from "child: sire dam" lines, for the genealogy and kinship tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>

#include "data/bird_base.h"
#include "tests/support/records.h"

// Founders named only as parents are "Isabela"; a child's variety is "Verde" unless given.
struct Family {
  struct Bird {
    std::string sire, dam, variety;
  };
  std::map<std::string, Bird> birds;
  Family& Child(const std::string& child, const std::string& sire, const std::string& dam,
                const std::string& variety = "Verde") {
    birds[child] = {sire, dam, variety};
    return *this;
  }
  // GTIPOS.DAT of dir, in key order as the regeneration writes it.
  void WriteBase(const std::filesystem::path& dir) const {
    std::map<std::string, BirdRecord> records;
    for (const auto& [child, b] : birds) {
      records[child] = MakeBirdRecord(child, b.variety, b.sire, b.dam);
      for (const std::string& parent : {b.sire, b.dam})
        if (!parent.empty() && !birds.count(parent))
          records.emplace(parent, MakeBirdRecord(parent, "Isabela", "", ""));
    }
    std::ofstream out(dir / kBirdBaseFile, std::ios::binary);
    for (const auto& [key, r] : records) out << Bytes(r);
  }
};
