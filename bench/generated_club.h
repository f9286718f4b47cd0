// A generated club for the benchmarks: breeders, 20 seasons of cards, about as many birds as
// asked for once the base is regenerated.
#pragma once

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "data/breeder_file.h"
#include "data/pair_record.h"
#include "data/text_field.h"

constexpr int kFirstSeason = 2001, kLastSeason = 2020;

inline void PutBytes(std::ofstream& out, const void* p, size_t n) {
  out.write(static_cast<const char*>(p), static_cast<std::streamsize>(n));
}

// A club of 20 seasons with about the given number of birds: a breeder for every 25 000 birds
// (at least four), each season's cards with one to three clutches of two to five young, ringed
// 1, 2, 3... in the season. The parents are young of the one to three seasons before, of the same
// breeder four times in five and else of another; the first seasons' parents are founders.
inline void MakeClub(const std::filesystem::path& dir, long birds) {
  std::mt19937 rng(static_cast<unsigned>(birds));
  const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const char* varieties[] = {"Verde",        "Isabela",          "Agata",
                             "Mosaico rojo", "Blanco dominante", "Lipocromo"};
  const int breeders = std::max<int>(4, static_cast<int>(birds / 25000));
  const int seasons = kLastSeason - kFirstSeason + 1;
  const int cards = std::max<int>(1, static_cast<int>(birds / (6L * breeders * seasons)));
  std::map<std::pair<int, int>, int> ringed;  // breeder, season -> young ringed
  std::ofstream people(dir / kBreederFile, std::ios::binary);
  std::vector<BreederRecord> club(static_cast<size_t>(breeders));
  for (int b = 0; b < breeders; ++b) {
    BreederRecord& r = club[static_cast<size_t>(b)];
    std::memset(&r, ' ', sizeof r);
    Store(r.name, "Criador");
    Store(r.breederNumber, std::to_string(1000 + b));
    Store(r.workingYear, std::to_string(kLastSeason));
    PutBytes(people, &r, sizeof r);
  }
  std::vector<PairRecord> season(static_cast<size_t>(cards));
  for (int year = kFirstSeason; year <= kLastSeason; ++year) {
    for (int b = 0; b < breeders; ++b) {
      int ring = 0;
      for (PairRecord& pair : season) {
        ClearPair(pair);
        pair.status = Active;
        for (ParentEntry* e : {&pair.male, &pair.female}) {
          const int from = pick(5) == 0 ? pick(breeders) : b;
          const int born = year - 1 - pick(3);
          const auto young = ringed.find({from, born});
          const int token = young != ringed.end() && young->second > 0
                                ? 1 + pick(young->second)
                                : 90000 + pick(9999);  // a founder
          Store(e->variety, varieties[pick(6)]);
          Store(e->ring, std::to_string(1000 + from) + "-" + std::to_string(token));
          Store(e->year, std::to_string(born));
          Store(e->origin, "Criador");
        }
        const int clutches = 1 + pick(3);
        for (int k = 0; k < clutches; ++k) {
          LayingEntry& cl = pair.clutches[k];
          Store(cl.date, "12/04/" + std::to_string(year).substr(2));
          const int young = 2 + pick(4);
          cl.eggs = static_cast<int16_t>(young + 1);
          cl.failed = 1;
          cl.hatched = static_cast<int16_t>(young);
          cl.dead = 0;
          std::string rings;
          for (int y = 0; y < young; ++y) rings += std::to_string(++ring) + " ";
          Store(cl.rings, rings);
        }
      }
      ringed[{b, year}] = ring;
      std::ofstream file(dir / PairFileName(club[static_cast<size_t>(b)].breederNumber, year),
                         std::ios::binary);
      PutBytes(file, season.data(), season.size() * sizeof(PairRecord));
    }
  }
}
