// What the benchmarks share: the seconds of each run for the table they print at the end, the
// sizes they run at (--long adds the largest), and the memory a piece of work adds at its peak.
#pragma once

#include <benchmark/benchmark.h>
#include <malloc.h>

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
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // The seconds of one iteration of name ("BM_Floor/1000"); 0 when it did not run.
  double Seconds(const std::string& name) const {
    const auto it = seconds_.find(name);
    return it == seconds_.end() ? 0 : it->second;
  }

 private:
  std::map<std::string, double> seconds_;
};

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
