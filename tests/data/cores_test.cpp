/*
 * Runs InOrder with several mixes of parts, workers and slots: workers make the parts at the same
 * time, and a second function takes them one by one in order. Both sides keep counts, from which
 * the test learns how far the making ran ahead.
 */
#include "data/cores.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <tuple>
#include <vector>

namespace {

// Every part taken once, in its order, from the slot it was made in; never more parts made than
// the slots hold; a take that stops ends it there, with no part taken after it.
TEST(InOrder, TakesEveryPartInOrderWithinItsSlots) {
  // Among the cases are no parts at all, more workers than slots, a stop at the first part and a
  // stop halfway.
  for (const auto& [n, workers, slots, stopAt] :
       std::vector<std::tuple<size_t, unsigned, size_t, size_t>>{{0, 4, 2, 99},
                                                                 {1, 4, 8, 99},
                                                                 {1000, 1, 1, 9999},
                                                                 {1000, 7, 3, 9999},
                                                                 {5000, 15, 30, 9999},
                                                                 {5000, 15, 30, 0},
                                                                 {5000, 4, 8, 2500}}) {
    SCOPED_TRACE(testing::Message() << n << " parts, " << workers << " workers, " << slots
                                    << " slots, stop at " << stopAt);
    std::vector<size_t> holding(slots, 0);
    std::atomic<long> made{0}, takenSoFar{0}, mostAhead{0};
    std::vector<size_t> taken;
    const bool all = InOrder<size_t>(
        n, workers, holding,
        [&](size_t i, size_t& slot) {
          // Never zero, so a slot taken before it was filled would be noticed.
          slot = i * 7 + 1;
          const long ahead = ++made - takenSoFar;
          // A failed exchange reloads m, so the loop ends once the stored maximum is at least this
          // worker's value.
          for (long m = mostAhead; ahead > m && !mostAhead.compare_exchange_weak(m, ahead);) {
          }
        },
        [&](size_t i, size_t& slot) {
          EXPECT_EQ(slot, i * 7 + 1);
          taken.push_back(i);
          ++takenSoFar;
          return i != stopAt;
        });
    EXPECT_EQ(all, stopAt >= n);
    // The part that stops the run is itself taken: a stop at 2500 gives 2501 parts.
    const size_t expected = std::min(n, stopAt + 1);
    ASSERT_EQ(taken.size(), expected);
    for (size_t i = 0; i < expected; ++i) ASSERT_EQ(taken[i], i);
    EXPECT_LE(mostAhead.load(), static_cast<long>(slots));
  }
}

}  // namespace
