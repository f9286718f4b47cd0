/*
 * Runs the two colour tools. RunColours works out the cross of a pair, given as two typed
 * varieties or as two birds of the base and optionally worked out again with their pedigree, or
 * hands over to Review, which lists the colour problems of the whole base. RunCarriers gives the
 * chances of showing or carrying one factor. All three check the words first, then read the
 * settings and the base, stop at the first failure through CommandVoice, and write the CSV file
 * before printing, so a failed write prints no result.
 */
#include "tools/colour_commands.h"

#include <iostream>

#include "breeding/carrier_report.h"
#include "breeding/colour_pairing.h"
#include "breeding/colour_pedigree.h"
#include "breeding/colour_report.h"
#include "breeding/pedigree_cross.h"
#include "data/bird_base_reader.h"
#include "data/bird_name.h"
#include "data/genetics_settings.h"
#include "io/output_file.h"
#include "text/cp437.h"

namespace {

constexpr const char* kBirdWords = "CRIADOR ANILLA AÑO (o ANILLA-DE-FICHA AÑO)";

// The birds of the words: exactly count of them, or none when the words do not make that many.
std::vector<std::string> Birds(const std::vector<std::string>& words, size_t from, size_t count) {
  // typed holds the words in code page 437, starting at position from: RunCarriers passes 1 to
  // step over the factor. at moves past the words of each bird taken, and a word left over at the
  // end empties the answer.
  std::vector<std::string> keys, typed;
  for (size_t i = from; i < words.size(); ++i) typed.push_back(Tx(words[i]));
  size_t at = 0;
  while (keys.size() < count) {
    const auto key = TakeBirdKey(typed, at);
    if (!key) return {};
    keys.push_back(*key);
  }
  return at == typed.size() ? keys : std::vector<std::string>{};
}

// The settings file comes first and the command line goes over it, so a typed option wins for this
// run without touching the file. Problems in the file are warnings: the work goes on with the
// settings the reading returned.
GeneticsSettings SettingsFor(const ColourArguments& a, const CommandVoice& voice) {
  const GeneticsSettingsReading read = ReadGeneticsSettings(a.dir);
  for (const std::string& problem : read.problems) voice.warn(problem);
  GeneticsSettings s = read.settings;
  if (a.recombination) s.recombination[0] = *a.recombination;
  if (a.withoutLethal) s.lethalDominantWhite = false;
  return s;
}

// On failure status takes what voice.fail returns, and the caller ends with it; on success status
// is left as it was.
bool Write(const std::string& path, const std::string& text, const CommandVoice& voice,
           int& status) {
  OutputFile csv(path);
  if (csv.Write(text) && csv.Commit()) return true;
  status = voice.fail("no se puede escribir " + path + ": " + cp437::ToUtf8(csv.Reason()));
  return false;
}

int Review(const ColourArguments& a, const CommandVoice& voice) {
  if (!a.words.empty()) return voice.usage("--revisar no lleva pájaros: sobra " + a.words[0]);
  if (a.maleVariety || a.henVariety || a.pedigree)
    return voice.usage("--revisar va sola (con --csv y --dir)");
  const GeneticsSettings settings = SettingsFor(a, voice);
  const BirdBaseReader base(a.dir, nullptr, false);
  if (base.Failed()) return voice.fail(cp437::ToUtf8(base.Error()));
  const BirdNames names = BirdNames::OfDataDirectory(a.dir);
  const ColourPedigree pedigree = GatherColourPedigree(a.dir, base, names, settings);
  if (!pedigree.error.empty()) return voice.fail(cp437::ToUtf8(pedigree.error));
  const ColourReview review = ReviewColours(pedigree, settings, names);
  int status = 0;
  if (!a.csv.empty() && !Write(a.csv, ReviewCsv(review, a.delimiter), voice, status)) return status;
  for (const std::string& line : ReviewLines(review)) std::cout << line << "\n";
  return 0;
}

}  // namespace

int RunColours(const ColourArguments& a, const CommandVoice& voice) {
  if (a.review) return Review(a, voice);
  if (a.carriersView && a.genotypeView)
    return voice.usage("--portadores y --genotipo no van juntas: elige una");
  const bool typed = a.maleVariety || a.henVariety;
  std::vector<std::string> birds;
  if (typed) {
    if (a.pedigree) return voice.usage("--pedigri es para dos pájaros, no con --macho y --hembra");
    if (!a.maleVariety || !a.henVariety) return voice.usage("pide --macho y --hembra, las dos");
    if (!a.words.empty())
      return voice.usage("con --macho y --hembra no van pájaros: sobra " + a.words[0]);
  } else {
    birds = Birds(a.words, 0, 2);
    // An empty list covers too few words, too many, and words that form no bird. No words at all
    // gets the wider hint, as varieties may have been meant.
    if (birds.empty())
      return voice.usage(a.words.empty()
                             ? "pide las variedades (--macho, --hembra) o los dos pájaros"
                             : std::string("pide el macho y la hembra, cada uno ") + kBirdWords);
  }
  const GeneticsSettings settings = SettingsFor(a, voice);
  ColourPairing pairing;
  std::unique_ptr<BirdBaseReader> base;
  const BirdNames names = BirdNames::OfDataDirectory(a.dir);
  if (typed) {
    pairing = PairingOfVarieties(*a.maleVariety, *a.henVariety, settings);
  } else {
    base = std::make_unique<BirdBaseReader>(a.dir, nullptr, false);
    if (base->Failed()) return voice.fail(cp437::ToUtf8(base->Error()));
    pairing = PairingOfBirds(a.dir, *base, names, birds[0], birds[1], settings);
  }
  for (const std::string& note : pairing.notes) voice.warn(note);
  // Left out, --fase counts as Unknown. CrossOfPairing gets that phase, and the report reads it
  // again from facts, next to whether the phase is open.
  ColourFootFacts facts{pairing.PhaseIsOpen(), a.phase.value_or(CockPhase::Unknown)};
  CrossResult result;
  std::string error;
  if (!CrossOfPairing(pairing, facts.phase, settings, result, error)) return voice.fail(error);
  // Two birds are certain here, because --pedigri with typed varieties was refused above: base is
  // set and birds holds both keys.
  if (a.pedigree) {
    const ColourPedigree pedigree =
        GatherColourPedigree(a.dir, *base, names, settings, {birds[0], birds[1]});
    if (!pedigree.error.empty()) return voice.fail(cp437::ToUtf8(pedigree.error));
    // PedigreeCross takes the cross of the varieties and result in the same call; the copy keeps
    // the first apart from the second.
    const CrossResult fromVarieties = result;
    if (!PedigreeCross(pedigree, pedigree.IndexOf(birds[0]), pedigree.IndexOf(birds[1]),
                       fromVarieties, settings, result, facts, error))
      return voice.fail(error);
  }
  const ColourView view = a.carriersView   ? ColourView::Carriers
                          : a.genotypeView ? ColourView::Genotype
                                           : ColourView::Visible;
  int status = 0;
  if (!a.csv.empty() && !Write(a.csv, ColourCsv(result, a.delimiter), voice, status)) return status;
  std::cout << ColourReport(result, view, settings, facts);
  return 0;
}

int RunCarriers(const ColourArguments& a, const CommandVoice& voice) {
  if (a.words.empty()) return voice.usage("pide el factor: bruno, agata, satine, pastel, ...");
  const int factor = FactorNamed(a.words[0]);
  if (factor < 0)
    return voice.usage("no conozco el factor '" + a.words[0] +
                       "': bruno, agata, satine, pastel, marfil, opal, onix, feo, topacio, eumo, "
                       "cobalto, urucum, jaspe, blanco-recesivo o blanco-dominante");
  std::vector<std::string> bird;
  if (a.words.size() > 1) {
    bird = Birds(a.words, 1, 1);
    if (bird.empty()) return voice.usage(std::string("el pájaro se escribe ") + kBirdWords);
  }
  GeneticsSettings settings = SettingsFor(a, voice);
  // Set here and not in SettingsFor, because the option concerns just the factor asked for, whose
  // index is known by now.
  if (a.frequency) settings.frequency[static_cast<size_t>(factor)] = *a.frequency;
  const BirdBaseReader base(a.dir, nullptr, false);
  if (base.Failed()) return voice.fail(cp437::ToUtf8(base.Error()));
  const BirdNames names = BirdNames::OfDataDirectory(a.dir);
  const ColourPedigree pedigree = GatherColourPedigree(a.dir, base, names, settings, bird);
  if (!pedigree.error.empty()) return voice.fail(cp437::ToUtf8(pedigree.error));
  // Positions in pedigree.birds to work out: the one bird named or, without one, those whose sex
  // is known.
  std::vector<int> asked;
  if (!bird.empty()) {
    const int b = pedigree.IndexOf(bird[0]);
    if (b < 0) return voice.fail("no encuentro " + cp437::ToUtf8(names.Name(bird[0])));
    asked.push_back(b);
  } else {
    for (size_t b = 0; b < pedigree.birds.size(); ++b)
      if (pedigree.birds[b].sex != Sex::Unknown) asked.push_back(static_cast<int>(b));
  }
  const ColourModel model = ModelOfFactor(pedigree, factor, settings);
  const CarrierInference r = InferCarriers(pedigree, model, settings, asked, names, factor);
  if (r.impossible) return voice.fail(r.problem.Line());
  // rows feed the CSV file and lines the screen; the lines wait until the file is written.
  std::vector<CarrierRow> rows;
  std::vector<std::string> lines;
  if (r.approximate) lines.push_back(ApproximationLine(r.generations));
  if (!bird.empty()) {
    // asked has a single entry here, so the front of r.birds is taken as that bird's result.
    const int b = asked.front();
    rows.push_back({b, pedigree.birds[static_cast<size_t>(b)].sex, r.birds.front()});
    for (const std::string& line : CarrierBirdLines(pedigree, names, rows.front(), factor))
      lines.push_back(line);
    lines.push_back("frecuencia en los fundadores: " +
                    TenthsText(settings.frequency[static_cast<size_t>(factor)], true) + " %");
  } else {
    // The limit is in tenths of a percent: left out it is 500, that is 50 %, which becomes 0.5 for
    // CarrierList.
    const int from = a.from.value_or(500);
    rows = CarrierList(pedigree, r, factor, from / 1000.0);
    lines.push_back(CarrierHeading(factor, from, settings));
    for (const CarrierRow& row : rows)
      lines.push_back(CarrierListLine(pedigree, names, row, factor));
  }
  int status = 0;
  if (!a.csv.empty() &&
      !Write(a.csv, CarrierCsv(pedigree, names, rows, a.delimiter), voice, status))
    return status;
  for (const std::string& line : lines) std::cout << line << "\n";
  return 0;
}
