/*
 * Hands out the scripted keys in order and records tunes and commands; a waiting read on an empty
 * script throws ScriptEnd.
 */
#include "tests/support/scripted_device.h"

std::string ScriptedDevice::ReadKey(const Screen& screen, bool wait) {
  if (keys_.empty()) {
    if (!wait) return {};
    throw ScriptEnd();
  }
  // Runs before the key is taken, so Pending still counts it.
  if (onKey) onKey(screen);
  std::string key = keys_.front();
  keys_.pop_front();
  return key;
}

void ScriptedDevice::Play(const std::string& m, const std::vector<Note>& n) {
  music.push_back(m);
  notes.push_back(n);
}

int ScriptedDevice::Run(const std::string& commandLine) {
  commands.push_back(commandLine);
  return commandStatus;
}
