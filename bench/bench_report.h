// What the benchmarks share: the seconds of each run for the table they print at the end, the
// sizes they run at (--long adds the largest), and the memory a piece of work adds at its peak.
#pragma once

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

class RunRecorder : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      // "BM_Floor/1000/min_time:1.000" is kept as "BM_Floor/1000".
      const std::string name = r.benchmark_name();
      const size_t cut = name.find('/', name.find('/') + 1);
      if (r.iterations)
        seconds_[name.substr(0, cut)] = r.real_accumulated_time / static_cast<double>(r.iterations);
      for (const auto& [key, counter] : r.counters)
        counters_[name.substr(0, cut) + ":" + key] = counter.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // A counter of name ("ratio" of "BM_RegenerationOverFloor/1000"); 0 when it did not run.
  double Counter(const std::string& name, const std::string& key) const {
    const auto it = counters_.find(name + ":" + key);
    return it == counters_.end() ? 0 : it->second;
  }
  // The seconds of one iteration of name ("BM_Floor/1000"); 0 when it did not run.
  double Seconds(const std::string& name) const {
    const auto it = seconds_.find(name);
    return it == seconds_.end() ? 0 : it->second;
  }

 private:
  std::map<std::string, double> seconds_, counters_;
};

// The work and its floor in interleaved rounds, one of each an iteration (the work first on even
// rounds, the floor first on odd ones), so that a machine whose speed drifts slows both alike:
// counters "ratio" (the median of the rounds' work over floor), "work_ms" and "floor_ms" (the
// medians). Give the benchmark its rounds with ->Iterations(n).
inline void InterleavedWithFloor(benchmark::State& state, const std::function<void()>& work,
                                 const std::function<void()>& floor) {
  const auto timed = [](const std::function<void()>& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  std::vector<double> works, floors, ratios;
  for (auto _ : state) {
    double w, f;
    if (works.size() % 2 == 0) {
      w = timed(work);
      f = timed(floor);
    } else {
      f = timed(floor);
      w = timed(work);
    }
    works.push_back(w);
    floors.push_back(f);
    ratios.push_back(w / f);
  }
  const auto median = [](std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  };
  state.counters["ratio"] = median(ratios);
  state.counters["work_ms"] = median(works) * 1e3;
  state.counters["floor_ms"] = median(floors) * 1e3;
}

// The sizes, with the long one when --long is among the arguments, which it leaves.
inline std::vector<long> SizesOf(int& argc, char** argv, std::vector<long> sizes, long longSize) {
  int kept = 0;
  for (int i = 0; i < argc; ++i) {
    if (std::string(argv[i]) == "--long")
      sizes.push_back(longSize);
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  return sizes;
}

// The resident memory the work adds at its peak, in bytes (Linux).
inline double PeakBytesOf(const std::function<void()>& work) {
  const auto status = [](const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
      if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::strlen(field))) * 1024;
    return 0.0;
  };
  malloc_trim(0);  // what was freed before is not counted
  const double before = status("VmRSS:");
  std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
  work();
  return status("VmHWM:") - before;
}
