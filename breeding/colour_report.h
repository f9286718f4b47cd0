// The young of a cross as the calculator tells them: each sex's classes grouped by the text of a
// view, most frequent first, as lines "97/200  48,5 %  negro /bruno"; the foot that says what
// the figures rest on; and the rows of the CSV. UTF-8.
#pragma once

#include <gmpxx.h>

#include <string>
#include <vector>

#include "breeding/colour_cross.h"
#include "breeding/colour_names.h"
#include "data/genetics_settings.h"

enum class ColourView { Visible, Carriers, Genotype };

struct ColourLine {
  mpq_class fraction;
  std::string text;
};

// A sex's classes summed by the text the view gives them; larger fraction first, ties by the
// text's code points.
std::vector<ColourLine> ColourLines(const std::vector<YoungClass>& classes,
                                    const LociInPlay& inPlay, ColourView view);

// "97/200"; 1 is "1/1".
std::string FractionText(const mpq_class& fraction);
// The percentage with one decimal, half up from the exact value: "48,5 %", "100 %", "<0,1 %",
// ">99,9 %".
std::string ShareText(const mpq_class& fraction);
// The percentage with a point and four decimals, half up: "48.5000".
std::string CsvPercent(const mpq_class& fraction);
// A line of a list: fraction, two blanks, percentage, two blanks, text.
std::string LineText(const ColourLine& line);

// What the figures rest on; phaseAsked when the cock's phase was open.
struct ColourFootFacts {
  bool phaseAsked = false;
  CockPhase phase = CockPhase::Unknown;
  // From the pedigree: the models' frequencies ("bruno 5 %, ágata 5 %"), and each model the
  // records cannot be true for, taken from the varieties ("bruno").
  bool pedigree = false;
  std::string frequencies{};
  std::vector<std::string> fromVarieties{};
};
// The lethal class's line when there is one, then the settings in force.
std::vector<std::string> ColourFoot(const CrossResult& result, const GeneticsSettings& settings,
                                    const ColourFootFacts& facts);

// The whole standard output: Machos, its lines, an empty line, Hembras, its lines, an empty
// line, the foot.
std::string ColourReport(const CrossResult& result, ColourView view,
                         const GeneticsSettings& settings, const ColourFootFacts& facts);

// The CSV: its header, every genotype class of the sons and then of the daughters (fraction,
// then genotype), each sex's dead eggs last. With the byte-order mark.
std::string ColourCsv(const CrossResult& result, char delimiter = ',');

// The likeliest class of each sex in one line, names with carriers:
// "machos 50,0 % negro /bruno; hembras 50,0 % bruno".
std::string LikeliestColours(const CrossResult& result);
