// The colours a pair will give, as zorvel colores computes them: both varieties read, the cross
// in exact fractions, the three views' lists, the foot and the CSV. The goal is any pair in
// under 10 ms; the table at the end says each pair's time against it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "breeding/colour_pairing.h"
#include "breeding/colour_report.h"

namespace {

struct Pair {
  const char* name;
  const char* cock;
  const char* hen;
};

// From the everyday to the most a 40-character field can hold: every sex-linked locus with
// crossing-over and an open phase, and ten autosomal loci at once.
const Pair kPairs[] = {
    {"plain", "Verde /isabela", "Verde"},
    {"linked", "Negro /bruno /ágata pastel", "Isabela pastel marfil"},
    {"white", "Blanco dominante /blanco recesivo", "Blanco dominante /blanco"},
    {"many", "Ágata opal jaspe SD nar int /feo /eumo", "Neg bl dom /tpz /cobalto /urucum"},
    {"most", "is pas mf op tpz eu jaspe SD nar int", "ag bl dom nev /op /feo /eu /urucum"},
};

void Young(benchmark::State& state) {
  const Pair& pair = kPairs[state.range(0)];
  GeneticsSettings settings;
  size_t classes = 0;
  for (auto _ : state) {
    const ColourPairing pairing = PairingOfVarieties(pair.cock, pair.hen, settings);
    CrossResult result;
    std::string error;
    if (!CrossOfPairing(pairing, CockPhase::Unknown, settings, result, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    std::string out;
    for (ColourView view : {ColourView::Visible, ColourView::Carriers, ColourView::Genotype})
      out += ColourReport(result, view, settings, {pairing.PhaseIsOpen(), CockPhase::Unknown});
    out += ColourCsv(result);
    classes = result.sons.size() + result.daughters.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["classes"] = static_cast<double>(classes);
}
BENCHMARK(Young)->DenseRange(0, std::size(kPairs) - 1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RunRecorder reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%-8s %10s %s\n", "pair", "ms", "(goal: under 10 ms)");
  for (size_t i = 0; i < std::size(kPairs); ++i) {
    const double ms = reporter.Seconds("Young/" + std::to_string(i)) * 1e3;
    if (ms > 0) std::printf("%-8s %10.3f %s\n", kPairs[i].name, ms, ms < 10 ? "ok" : "SLOW");
  }
  benchmark::Shutdown();
}
