// Sounds notes on a thread of its own through the system's sound device, when it has one.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "shell/music.h"

class SoundPlayer {
 public:
  SoundPlayer();
  ~SoundPlayer();
  SoundPlayer(const SoundPlayer&) = delete;
  SoundPlayer& operator=(const SoundPlayer&) = delete;

  // Queues the notes and returns at once.
  void Play(const std::vector<Note>& notes);

 private:
  void Loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Note> queue_;
  bool stop_ = false;
  std::thread thread_;
};
