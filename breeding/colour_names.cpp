/*
 * Turns one young bird's genotype into Spanish text at three depths. VisibleName joins a word for
 * each locus in play that has something to say, NameWithCarriers starts from that result and
 * appends what the Zs and the autosomal pairs hide, and GenotypeText spells out the alleles. The
 * functions share no state and can be called in any order. The colour report merges and sorts
 * classes by these texts, so changing a word or the order of the parts also changes which lines
 * are summed there.
 */
#include "breeding/colour_names.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

// The type from the alleles shown at B and D, and its place in the order of the labels.
int TypeIndex(int brown, int dilute) {
  // Brown picks the row and dilute the column: b=1, d=1 gives 3, "isabela", and b=0, d=2 gives 5,
  // "ágata satiné". Nothing checks the range, so brown must be 0 or 1 and dilute 0 to 2.
  static constexpr int kTypes[2][3] = {{0, 2, 5}, {1, 3, 4}};  // [b][d]
  return kTypes[brown][dilute];
}
constexpr const char* kTypeNames[] = {"negro",   "bruno",  "ágata",
                                      "isabela", "satiné", "ágata satiné"};

void Add(std::string& text, std::string_view word) {
  if (!text.empty()) text += ' ';
  text += word;
}

bool WhiteGround(const ColourGenotype& g) {
  return VisibleClass(g, kRecessiveWhite) == 1 || VisibleClass(g, kDominantWhite) == 1;
}

constexpr const char* kGrounds[] = {"amarillo", "naranja", "rojo"};

}  // namespace

std::string VisibleName(const ColourGenotype& g, const LociInPlay& on) {
  std::string name;
  name.reserve(64);
  const auto shown = [&](int l) { return VisibleClass(g, l); };
  // Either locus in play is enough to name the type, and the wild one is said too: 0 and 0 give
  // "negro".
  if (on[kBrown] || on[kDilute]) Add(name, kTypeNames[TypeIndex(shown(kBrown), shown(kDilute))]);
  if (on[kPastel] && shown(kPastel)) Add(name, "pastel");
  static constexpr const char* kOpalNames[] = {"", "opal", "ónix", "opal-ónix"};
  static constexpr const char* kPhaeoNames[] = {"", "feo", "topacio", "feo-topacio"};
  if (on[kOpal] && shown(kOpal)) Add(name, kOpalNames[shown(kOpal)]);
  if (on[kPhaeo] && shown(kPhaeo)) Add(name, kPhaeoNames[shown(kPhaeo)]);
  if (on[kEumo] && shown(kEumo)) Add(name, "eumo");
  if (on[kCobalt] && shown(kCobalt)) Add(name, "cobalto");
  if (on[kUrucum] && shown(kUrucum)) Add(name, "urucum");
  if (on[kJaspe] && shown(kJaspe)) Add(name, shown(kJaspe) == 1 ? "jaspe SD" : "jaspe DD");
  if (on[kDominantWhite] || on[kRecessiveWhite] || on[kRed] || on[kIvory]) {
    // The ground gets a single word: recessive white comes before dominant white, and either
    // replaces yellow, orange or red. Ivory is added only on a coloured ground, and
    // NameWithCarriers tells of it under a white one.
    if (shown(kRecessiveWhite))
      Add(name, "blanco recesivo");
    else if (shown(kDominantWhite))
      Add(name, "blanco dominante");
    else
      Add(name, kGrounds[shown(kRed)]);
    if (!shown(kRecessiveWhite) && !shown(kDominantWhite) && shown(kIvory)) name += " marfil";
  }
  if (on[kIntensive]) Add(name, shown(kIntensive) ? "intenso" : "nevado");
  if (on[kMosaic] && shown(kMosaic)) Add(name, "mosaico");
  return name.empty() ? "clásico" : name;
}

std::string NameWithCarriers(const ColourGenotype& g, const LociInPlay& on) {
  std::string name = VisibleName(g, on);
  const auto shown = [&](int l) { return VisibleClass(g, l); };
  // A hen has a single Z, so nothing on it can hide behind another.
  if (!g.hen) {
    // Each Z that differs from what shows: its type, and pastel hidden on it.
    if (on[kBrown] || on[kDilute] || on[kPastel]) {
      const int shownType = TypeIndex(shown(kBrown), shown(kDilute));
      std::vector<std::pair<int, std::string>> labels;  // order, text
      for (const auto& z : g.z) {
        const int type = TypeIndex(z[kBrown], z[kDilute]);
        const bool typeDiffers = (on[kBrown] || on[kDilute]) && type != shownType;
        const bool pastel = z[kPastel] && !shown(kPastel);
        if (!typeDiffers && !pastel) continue;
        std::string label = "/";
        if (typeDiffers) label += kTypeNames[type];
        if (pastel) label += typeDiffers ? " pastel" : "pastel";
        // The first member sets the order: a type gives at most 5 * 2 + 1 = 11, so 100 puts a lone
        // "/pastel" last. On a "negro" cock, Zs of type 1 and 2 sort as 2 and 4 and read "/bruno
        // /ágata".
        labels.push_back({typeDiffers ? type * 2 + pastel : 100, label});
      }
      std::sort(labels.begin(), labels.end());
      labels.erase(std::unique(labels.begin(), labels.end()), labels.end());
      for (const auto& [order, label] : labels) Add(name, label);
    }
    if (on[kIvory] && (g.z[0][kIvory] != g.z[1][kIvory])) Add(name, "/marfil");
    if (on[kMosaic] && (g.z[0][kMosaic] != g.z[1][kMosaic])) Add(name, "/mosaico");
  }
  const auto heterozygous = [&](int l, uint8_t allele) {
    const auto& p = g.Pair(l);
    // The wild allele must stand first in the pair. Two different mutants, such as opal with ónix,
    // are no carrier here, as VisibleName has a word for them.
    return on[l] && p[0] == 0 && p[1] == allele;
  };
  if (heterozygous(kRecessiveWhite, 1)) Add(name, "/blanco recesivo");
  if (heterozygous(kOpal, 1)) Add(name, "/opal");
  if (heterozygous(kOpal, 2)) Add(name, "/ónix");
  if (heterozygous(kPhaeo, 1)) Add(name, "/feo");
  if (heterozygous(kPhaeo, 2)) Add(name, "/topacio");
  if (heterozygous(kEumo, 1)) Add(name, "/eumo");
  if (heterozygous(kCobalt, 1)) Add(name, "/cobalto");
  if (heterozygous(kUrucum, 1)) Add(name, "/urucum");
  if (WhiteGround(g)) {
    // For a hen only z[0] counts; a cock needs ivory on both Zs, since on one it was already named
    // "/marfil" above.
    const bool ivory = g.z[0][kIvory] && (g.hen || g.z[1][kIvory]);
    if (on[kIvory] && ivory) Add(name, "(marfil oculto)");
    if (shown(kRecessiveWhite) && shown(kDominantWhite)) Add(name, "(blanco dominante oculto)");
    if (on[kRed]) {
      Add(name, "(herencia ");
      // Joined directly because the text already ends in a blank and Add would put in a second
      // one.
      name += kGrounds[shown(kRed)];
      name += ')';
    }
  }
  return name;
}

std::string GenotypeText(const ColourGenotype& g, const LociInPlay& on) {
  std::string text;
  text.reserve(96);
  const auto chromosome = [&](const std::array<uint8_t, kZLoci>& z) {
    text += "Z[";
    bool first = true;
    for (int l = 0; l < kZLoci; ++l) {
      if (!on[l]) continue;
      if (!first) text += ',';
      text += kLocusInfo[l].allele[z[l]];
      first = false;
    }
    text += ']';
  };
  bool anyZ = false;
  for (int l = 0; l < kZLoci; ++l) anyZ = anyZ || on[l];
  if (anyZ) {
    if (g.hen) {
      chromosome(g.z[0]);
      text += "/W";
    } else {
      // Sorting the two Zs gives one text whichever parent each came from. Each Z is still written
      // whole, so the linkage of its alleles stays readable.
      const auto [a, b] = std::minmax(g.z[0], g.z[1]);
      chromosome(a);
      text += '/';
      chromosome(b);
    }
  }
  for (int l = kZLoci; l < kLoci; ++l) {
    if (!on[l]) continue;
    const auto [x, y] = std::minmax(g.Pair(l)[0], g.Pair(l)[1]);
    Add(text, kLocusInfo[l].name);
    text += ':';
    text += kLocusInfo[l].allele[x];
    text += '/';
    text += kLocusInfo[l].allele[y];
  }
  return text;
}
