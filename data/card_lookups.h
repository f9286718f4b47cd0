// The two lookups that fill a parent's origin and variety on the pair card, and the card of a
// pair made from two birds of the base with them.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "data/bird_base_reader.h"
#include "data/bird_name.h"
#include "data/pair_record.h"

// The name and surnames of the breeder whose number begins the ring; empty when none.
std::string FindBreederByRing(const std::filesystem::path& dir, std::string_view ring);
// The variety of the bird of that ring and year in the bird base; empty when none.
std::string FindVarietyOfBird(const BirdBaseReader& base, std::string_view ring,
                              std::string_view year);

// A new active card of the male and the hen of those keys: each ring as a card writes it
// (breeder, "-", ring), its year, the variety of the base and the origin of its breeder, as the
// card editor fills them in; no clutch. False when a bird's ring would not fit the card.
bool CardOfPair(const std::filesystem::path& dir, const BirdBaseReader& base,
                const BirdNames& names, const std::string& maleKey, const std::string& henKey,
                PairRecord& card);
