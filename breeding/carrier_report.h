// The carrier inference as the breeder reads it: a bird's words for a factor ("lo muestra con
// 10,0 %; una hembra no puede ser portadora"), its state (seguro, no puede, muestra, probable),
// the list of a factor's carriers, their CSV, and the review of every problem of the colours.
// UTF-8.
#pragma once

#include <string>
#include <vector>

#include "breeding/carrier_inference.h"
#include "breeding/colour_models.h"
#include "breeding/colour_pedigree.h"
#include "data/bird_name.h"
#include "data/genetics_settings.h"

// The words of one side of a bird (a hen at a sex-linked factor cannot carry it).
std::string CarrierText(const CarrierSide& side, bool henAtZ);
// "seguro", "no puede", "muestra" or "probable".
const char* CarrierState(const CarrierSide& side);
// What the list sorts by: P(portador), or for a dominant factor P(muestra).
double CarrierValue(const CarrierSide& side, int factor);

// "Portadores de bruno desde el 50 % (frecuencia en los fundadores: 5 %)".
std::string CarrierHeading(int factor, int fromTenths, const GeneticsSettings& settings);
// The approximation's line, said first wherever it touches a result.
std::string ApproximationLine(int generations);

// One bird of a list, or the bird asked: its name, sex and words.
struct CarrierRow {
  int bird = -1;
  Sex sex = Sex::Unknown;
  BirdCarrier carrier;
};
// The birds of known sex whose value is at least from (a fraction), most probable first, ties by
// key.
std::vector<CarrierRow> CarrierList(const ColourPedigree& pedigree, const CarrierInference& result,
                                    int factor, double from);
// "12AB-401 (2026) Verde  macho  no lo muestra; portador seguro".
std::string CarrierListLine(const ColourPedigree& pedigree, const BirdNames& names,
                            const CarrierRow& row, int factor);
// A bird's words for a factor: one line, or "si es macho: ..." and "si es hembra: ..." when its
// sex is not known.
std::vector<std::string> CarrierWords(const CarrierRow& row, int factor);
// "12AB-401 (2026) Verde, macho" ("sexo desconocido").
std::string CarrierBirdHeading(const ColourPedigree& pedigree, const BirdNames& names, int bird);
// The bird asked: "12AB-401 (2026) Verde, macho" and "bruno: <words>" (both sexes' words when
// its sex is not known).
std::vector<std::string> CarrierBirdLines(const ColourPedigree& pedigree, const BirdNames& names,
                                          const CarrierRow& row, int factor);
// The CSV of rows, with its header; a bird of unknown sex takes each sex at half.
std::string CarrierCsv(const ColourPedigree& pedigree, const BirdNames& names,
                       const std::vector<CarrierRow>& rows, char delimiter = ',');

// Every problem of the colours, in the review's order.
struct ColourReview {
  std::vector<ColourProblem> problems;
  bool approximate = false;
  int generations = 0;
};
ColourReview ReviewColours(const ColourPedigree& pedigree, const GeneticsSettings& settings,
                           const BirdNames& names);
// One problem a line, or "No hay problemas en los colores.".
std::vector<std::string> ReviewLines(const ColourReview& review);
std::string ReviewCsv(const ColourReview& review, char delimiter = ',');

// The model of a factor for the records, and the inference for the birds asked.
ColourModel ModelOfFactor(const ColourPedigree& pedigree, int factor,
                          const GeneticsSettings& settings);
// Every factor's inference for one bird, indexed by factor; the factors are shared out over a few
// cores.
std::vector<CarrierInference> CarriersOfBird(const ColourPedigree& pedigree, int bird,
                                             const GeneticsSettings& settings,
                                             const BirdNames& names);
