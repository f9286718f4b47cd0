// The settings of the colour genetics, kept in "ZORGEN.CFG" in the data folder: text lines
// clave=valor with CR LF, in this order, written whole when the settings screen saves (the file
// is created then; without it every setting has its default):
//
//   recombinacion_bruno_agata=3,0      0 to 50 %, one decimal
//   recombinacion_agata_pastel=50,0
//   recombinacion_pastel_marfil=50,0
//   blanco_dominante_letal=s           s or n
//   frecuencia_bruno=5,0               0,1 to 50 %, one per factor of kGeneticsFactors
//   ...
//   generaciones=4                     1 to 12
//   portadores_anotados=comprobar      comprobar or usar
//   mosaico=no                         no or "ligado al sexo"
//
// Reading ignores blanks around key and value, takes a comma or a point, and reads LF alone
// too; an unknown key or a bad value keeps the default and is told by its line number.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

constexpr const char* kGeneticsSettingsFile = "ZORGEN.CFG";

// The factors whose frequency in the founders the carrier inference takes, as the keys and the
// command name them.
constexpr std::array<const char*, 15> kGeneticsFactors{
    "bruno",   "agata",  "satine", "pastel",          "marfil",
    "opal",    "onix",   "feo",    "topacio",         "eumo",
    "cobalto", "urucum", "jaspe",  "blanco_recesivo", "blanco_dominante"};

struct GeneticsSettings {
  // Recombination fractions of the Z chain in tenths of a percent: bruno-ágata, ágata-pastel,
  // pastel-marfil. 30 is 3,0 %, the fraction 30/1000.
  std::array<int, 3> recombination{30, 500, 500};
  bool lethalDominantWhite = true;
  std::array<int, kGeneticsFactors.size()> frequency = [] {
    std::array<int, kGeneticsFactors.size()> f{};
    f.fill(50);
    return f;
  }();
  int generations = 4;
  bool useDeclaredCarriers = false;  // "usar": a card's /bruno is taken as a fact
  bool mosaicSexLinked = false;
};

struct GeneticsSettingsReading {
  GeneticsSettings settings;
  // "ZORGEN.CFG, línea 3: no se entiende; se usa el valor por defecto" (UTF-8), one a line.
  std::vector<std::string> problems;
};
GeneticsSettingsReading ReadGeneticsSettings(const std::filesystem::path& dir);
// The file's text, and the file written whole; false with the reason in Spanish (code page 437).
std::string GeneticsSettingsText(const GeneticsSettings& s);
bool SaveGeneticsSettings(const std::filesystem::path& dir, const GeneticsSettings& s,
                          std::string& error);

// A percentage with at most one decimal, a comma or a point ("3", "2,5", "0.1"), in tenths,
// within lowest..highest tenths; false for anything else.
bool ParseTenths(std::string_view text, int lowest, int highest, int& tenths);
// Tenths as a percentage with a decimal comma: "3,0"; without the ",0" when dropZero ("3").
std::string TenthsText(int tenths, bool dropZero);
