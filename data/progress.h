// How long work tells that it is still going: the screens turn a spinner on each tick.
#pragma once

class Progress {
 public:
  virtual ~Progress() = default;
  virtual void Tick() {}
};
