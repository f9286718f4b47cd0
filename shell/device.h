// What stands behind the console: a real terminal, or a script in the tests.
#pragma once

#include <string>
#include <vector>

#include "shell/music.h"
#include "shell/screen.h"

class Device {
 public:
  virtual ~Device() = default;
  // Shows the screen as it is now.
  virtual void Present(const Screen& screen) = 0;
  // The next key text; with wait false, the empty text when none is waiting.
  virtual std::string ReadKey(const Screen& screen, bool wait) = 0;
  // Sounds the notes without holding up the caller.
  virtual void Play(const std::string& music, const std::vector<Note>& notes) = 0;
  // Runs the command line through /bin/sh on the same terminal; returns its exit status.
  virtual int Run(const std::string& commandLine) = 0;
  // Forgets the keys typed ahead, so that a message is not dismissed unseen.
  virtual void DiscardTypedKeys() = 0;
};
