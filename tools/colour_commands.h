// zorvel colores and zorvel portadores: the colours a pair will give (from varieties, from the
// birds' cards, or according to the pedigree), the review of the colours, and who carries what.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "breeding/colour_cross.h"

struct ColourArguments {
  std::filesystem::path dir = ".";
  std::vector<std::string> words;  // UTF-8, as typed
  std::optional<std::string> maleVariety, henVariety;
  std::optional<CockPhase> phase;
  std::optional<int> recombination, frequency, from;  // tenths of a percent
  bool withoutLethal = false, carriersView = false, genotypeView = false;
  bool pedigree = false, review = false;
  std::string csv;
  char delimiter = ',';
};

// How a command tells: a usage error (status 2), a failure (status 1), a warning.
struct CommandVoice {
  std::function<int(const std::string&)> usage, fail;
  std::function<void(const std::string&)> warn;
};

int RunColours(const ColourArguments& a, const CommandVoice& voice);
int RunCarriers(const ColourArguments& a, const CommandVoice& voice);
