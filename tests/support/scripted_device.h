// A device for tests: keys come from a script, music and commands are recorded.
#pragma once

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/device.h"

// Thrown when a screen asks for a key and the script has none left.
struct ScriptEnd : std::runtime_error {
  ScriptEnd() : std::runtime_error("key script ran dry") {}
};

class ScriptedDevice : public Device {
 public:
  void Push(const std::string& key) { keys_.push_back(key); }
  size_t Pending() const { return keys_.size(); }

  void Present(const Screen&) override {}
  std::string ReadKey(const Screen& screen, bool wait) override;
  void Play(const std::string& music, const std::vector<Note>& notes) override;
  int Run(const std::string& commandLine) override;
  // The script's keys are what the user types after the moment: none is dropped, the call is
  // counted.
  void DiscardTypedKeys() override { ++discards; }
  int discards = 0;

  std::vector<std::string> music;
  std::vector<std::vector<Note>> notes;
  std::vector<std::string> commands;
  int commandStatus = 0;
  // Called before each key is handed out, to look at the screen the user would see.
  std::function<void(const Screen&)> onKey;

 private:
  std::deque<std::string> keys_;
};
