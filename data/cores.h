// Work shared out over the machine's cores.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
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

// Makes parts 0 to n - 1 on `workers` threads and hands each to take on the calling thread in
// their order, at most `ahead` of them made and not yet taken. Part i is made in and taken from
// slots[i % ahead] (what a slot holds stays for the part after, its memory with it); take
// returns false to stop, and then so does this, once every part begun is made.
template <typename Slot>
bool InOrder(size_t n, unsigned workers, std::vector<Slot>& slots,
             const std::function<void(size_t, Slot&)>& make,
             const std::function<bool(size_t, Slot&)>& take) {
  const size_t ahead = slots.size();
  // Each thread waits on the one number it needs (a slot's part, the parts taken), so that a
  // part made wakes the taker alone.
  std::unique_ptr<std::atomic<size_t>[]> made(new std::atomic<size_t>[ahead]);
  for (size_t k = 0; k < ahead; ++k) made[k].store(0);  // part + 1 once made
  std::atomic<size_t> next{0}, taken{0};
  std::atomic<bool> stopped{false};
  const auto work = [&] {
    for (size_t i; (i = next++) < n;) {
      for (size_t t; (t = taken.load()) + ahead <= i;) {
        if (stopped.load()) return;
        taken.wait(t);
      }
      if (stopped.load()) return;
      make(i, slots[i % ahead]);
      made[i % ahead].store(i + 1);
      made[i % ahead].notify_one();
    }
  };
  std::vector<std::thread> helpers;
  for (unsigned t = 0; t < workers && t < n; ++t) helpers.emplace_back(work);
  bool ok = true;
  for (size_t i = 0; i < n && ok; ++i) {
    std::atomic<size_t>& slot = made[i % ahead];
    for (size_t m; (m = slot.load()) != i + 1;) slot.wait(m);
    ok = take(i, slots[i % ahead]);
    if (!ok) stopped.store(true);
    taken.store(i + 1);
    taken.notify_all();
  }
  stopped.store(true);
  taken.fetch_add(1);  // wakes a thread still waiting for room
  taken.notify_all();
  for (std::thread& h : helpers) h.join();
  return ok;
}
