/*
 * Turns the colour genetics settings into key=value lines and back. ReadGeneticsSettings starts
 * from the defaults and hands each line to Take, which checks the value and sets one field; a
 * refused line becomes a problem and reading goes on. The recombination and frequency keys come
 * from tables that reading and writing share; the others are spelled out in both Take and
 * GeneticsSettingsText and must be changed together. Percentages are held as whole tenths, so no
 * floating point enters.
 */
#include "data/genetics_settings.h"

#include <fstream>

#include "data/record_file.h"
#include "data/text_field.h"

namespace fs = std::filesystem;

namespace {

// In the order of GeneticsSettings::recombination: the index here is the index there.
constexpr const char* kRecombinationKeys[] = {
    "recombinacion_bruno_agata", "recombinacion_agata_pastel", "recombinacion_pastel_marfil"};

// One line's setting taken; false when the key or the value is not understood.
bool Take(const std::string& key, const std::string& value, GeneticsSettings& s) {
  for (size_t i = 0; i < 3; ++i)
    if (key == kRecombinationKeys[i]) return ParseTenths(value, 0, 500, s.recombination[i]);
  // The lowest frequency is one tenth, where a recombination may be zero.
  for (size_t i = 0; i < kGeneticsFactors.size(); ++i)
    if (key == std::string("frecuencia_") + kGeneticsFactors[i])
      return ParseTenths(value, 1, 500, s.frequency[i]);
  const auto choice = [&](const char* yes, const char* no, bool& setting) {
    if (value != yes && value != no) return false;
    setting = value == yes;
    return true;
  };
  if (key == "blanco_dominante_letal") return choice("s", "n", s.lethalDominantWhite);
  if (key == "portadores_anotados") return choice("usar", "comprobar", s.useDeclaredCarriers);
  if (key == "mosaico") return choice("ligado al sexo", "no", s.mosaicSexLinked);
  if (key == "generaciones") {
    // At most two digits reach stoi, which would throw on an empty or overlong number.
    if (value.empty() || value.size() > 2 ||
        value.find_first_not_of("0123456789") != std::string::npos)
      return false;
    const int g = std::stoi(value);
    if (g < 1 || g > 12) return false;
    s.generations = g;
    return true;
  }
  return false;
}

}  // namespace

bool ParseTenths(std::string_view text, int lowest, int highest, int& tenths) {
  const size_t mark = text.find_first_of(",.");
  const std::string_view whole = text.substr(0, mark);
  const std::string_view decimals = mark == std::string_view::npos ? "" : text.substr(mark + 1);
  const auto digits = [](std::string_view d) {
    return d.find_first_not_of("0123456789") == std::string_view::npos;
  };
  // Three digits and one decimal keep the value at 9999 or less, far from overflow. Refused here
  // are "", ",5", "3," and "1,25"; a sign or a blank is no digit and fails too.
  if (whole.empty() || whole.size() > 3 || !digits(whole) || decimals.size() > 1 ||
      !digits(decimals) || (mark != std::string_view::npos && decimals.empty()))
    return false;
  int value = 0;
  for (char c : whole) value = value * 10 + (c - '0');
  // "2,5" is 2, then 2 * 10 + 5 = 25 tenths; "3" is 30.
  value = value * 10 + (decimals.empty() ? 0 : decimals[0] - '0');
  if (value < lowest || value > highest) return false;
  tenths = value;
  return true;
}

std::string TenthsText(int tenths, bool dropZero) {
  std::string out = std::to_string(tenths / 10);
  // 25 gives "2,5"; 30 gives "3,0", or "3" with dropZero.
  if (!dropZero || tenths % 10) out += "," + std::to_string(tenths % 10);
  return out;
}

GeneticsSettingsReading ReadGeneticsSettings(const fs::path& dir) {
  GeneticsSettingsReading out;
  const auto path = DataFilePath(dir, kGeneticsSettingsFile);
  std::error_code ec;
  if (!path || !fs::is_regular_file(*path, ec)) return out;
  std::ifstream in(*path, std::ios::binary);
  std::string line;
  // Blank lines are counted too, so the number told is the one an editor shows.
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (TrimBoth(line).empty()) continue;
    const size_t equals = line.find('=');
    // Each line is tried on a copy, so a refused one leaves the settings as they were; of a key
    // given twice, the last good value stands.
    GeneticsSettings taken = out.settings;
    if (equals == std::string::npos ||
        !Take(TrimBoth(line.substr(0, equals)), TrimBoth(line.substr(equals + 1)), taken)) {
      out.problems.push_back("ZORGEN.CFG, línea " + std::to_string(number) +
                             ": no se entiende; se usa el valor por defecto");
      continue;
    }
    out.settings = taken;
  }
  return out;
}

std::string GeneticsSettingsText(const GeneticsSettings& s) {
  std::string text;
  const auto line = [&](const std::string& key, const std::string& value) {
    text += key + "=" + value + "\r\n";
  };
  for (size_t i = 0; i < 3; ++i) line(kRecombinationKeys[i], TenthsText(s.recombination[i], false));
  line("blanco_dominante_letal", s.lethalDominantWhite ? "s" : "n");
  for (size_t i = 0; i < kGeneticsFactors.size(); ++i)
    line(std::string("frecuencia_") + kGeneticsFactors[i], TenthsText(s.frequency[i], false));
  line("generaciones", std::to_string(s.generations));
  line("portadores_anotados", s.useDeclaredCarriers ? "usar" : "comprobar");
  line("mosaico", s.mosaicSexLinked ? "ligado al sexo" : "no");
  return text;
}

bool SaveGeneticsSettings(const fs::path& dir, const GeneticsSettings& s, std::string& error) {
  const std::string text = GeneticsSettingsText(s);
  return ReplaceDataFile(dir, kGeneticsSettingsFile, text.data(), text.size(), error);
}
