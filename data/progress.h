// How long work tells that it is still going: the screens turn a spinner on each tick.
#pragma once

#include <cstddef>

class Progress {
 public:
  virtual ~Progress() = default;
  virtual void Tick() {}
  // How far work that can tell is: done of total steps.
  virtual void Step(size_t done, size_t total) {
    (void)done;
    (void)total;
    Tick();
  }
  // The user asked to stop: work that can stop asks between its steps and gives up cleanly.
  virtual bool Stopped() { return false; }
};
