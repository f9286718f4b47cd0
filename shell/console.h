// The console layer: the screen model plus the device that presents it.
#pragma once

#include <string>
#include <string_view>

#include "shell/device.h"
#include "shell/keys.h"
#include "shell/music.h"
#include "shell/screen.h"

class Console {
 public:
  explicit Console(Device& device) : device_(device) {}

  void SetColours(int fg, int bg) { screen_.SetColours(fg, bg); }
  void ClearScreen() { screen_.Clear(); }
  void MoveCursor(int row, int column) { screen_.MoveCursor(row, column); }
  void MoveCursor(int row, int column, bool shown) {
    screen_.MoveCursor(row, column);
    screen_.ShowCursor(shown);
  }
  void PrintText(std::string_view text) { screen_.Print(text); }
  void PrintLine(std::string_view text) {
    screen_.Print(text);
    screen_.LineEnd();
  }
  // The screen as it is, and back to it after a screen shown over it.
  Screen Snapshot() const { return screen_; }
  void Restore(const Screen& saved) { screen_.RestoreFrom(saved); }
  int CursorRow() const { return screen_.Row(); }
  int CursorColumn() const { return screen_.Column(); }

  // The next waiting key, or the empty text.
  std::string ReadKeyIfAny() { return device_.ReadKey(screen_, false); }
  // Blocks in the device until a key arrives.
  std::string ReadKeyWaiting() { return device_.ReadKey(screen_, true); }
  // Shows what has been drawn so far (long operations between keys).
  void Present() { device_.Present(screen_); }
  // Forgets the keys typed while the program was busy.
  void DiscardTypedKeys() { device_.DiscardTypedKeys(); }

  void PlayMusic(std::string_view music);
  int RunCommand(const std::string& commandLine) { return device_.Run(commandLine); }

  const Screen& screen() const { return screen_; }
  const MusicState& music() const { return music_; }

 private:
  Device& device_;
  Screen screen_;
  MusicState music_;
};
