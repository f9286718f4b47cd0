// The two lookups that fill a parent's origin and variety on the pair card.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "data/bird_base_reader.h"

// The name and surnames of the breeder whose number begins the ring; empty when none.
std::string FindBreederByRing(const std::filesystem::path& dir, std::string_view ring);
// The variety of the bird of that ring and year in the bird base; empty when none.
std::string FindVarietyOfBird(const BirdBaseReader& base, std::string_view ring,
                              std::string_view year);
