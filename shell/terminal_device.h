// The real terminal on ncursesw: presents the screen model, reads keys, plays, runs commands.
#pragma once

#include <cstdint>
#include <memory>

#include "shell/device.h"
#include "shell/sound_player.h"

class TerminalDevice : public Device {
 public:
  TerminalDevice();
  ~TerminalDevice() override;
  TerminalDevice(const TerminalDevice&) = delete;
  TerminalDevice& operator=(const TerminalDevice&) = delete;

  void Present(const Screen& screen) override;
  std::string ReadKey(const Screen& screen, bool wait) override;
  void Play(const std::string& music, const std::vector<Note>& notes) override;
  int Run(const std::string& commandLine) override;
  void DiscardTypedKeys() override;

  // Leaves full-screen mode for good (safe to call more than once).
  static void Restore();
  // Why the terminal of TERM cannot hold the screens, in Spanish with what to set; empty when it
  // can.
  static std::string Problem();

 private:
  enum class ColourMode { Mono, Eight, Sixteen };
  int Attributes(const Cell& cell, short& pair) const;
  bool TooSmall() const;
  // The first row of the model that the terminal shows: 1, or 2 on a 24-row terminal while row
  // 25 holds something or the cursor stands on it.
  int TopRow(const Screen& screen) const;
  std::string CompleteEscape();

  ColourMode mode_ = ColourMode::Mono;
  int top_ = 1;
  uint64_t shown_ = UINT64_MAX;
  int erring_ = 0;
  std::unique_ptr<SoundPlayer> sound_;
};
