// Work shared out over the machine's cores.
#pragma once

#include <algorithm>
#include <functional>
#include <thread>
#include <vector>

// How many cores to use: the machine's, at least one and at most `most`.
inline unsigned Cores(unsigned most) {
  return std::clamp(std::thread::hardware_concurrency(), 1u, most);
}

// Runs work(0) to work(parts - 1) side by side, part 0 on the calling thread, and returns once
// every part is done.
inline void OnCores(unsigned parts, const std::function<void(unsigned)>& work) {
  std::vector<std::thread> helpers;
  for (unsigned t = 1; t < parts; ++t) helpers.emplace_back(work, t);
  if (parts > 0) work(0);
  for (std::thread& h : helpers) h.join();
}
