// The console layer: the screen model plus the device that presents it.
#pragma once

#include <string>
#include <string_view>

#include "shell/device.h"
#include "shell/music.h"
#include "shell/screen.h"

// Key texts: one character, or 0 followed by the scan code of an extended key.
namespace keys {
inline const std::string Enter = "\r";
inline const std::string Esc = "\x1b";
inline const std::string Backspace = "\b";
inline const std::string Tab = "\t";
inline std::string Extended(int scan) {
  return std::string(1, '\0') + static_cast<char>(scan);
}
inline const std::string Home = Extended(71);
inline const std::string Up = Extended(72);
inline const std::string PgUp = Extended(73);
inline const std::string Left = Extended(75);
inline const std::string Right = Extended(77);
inline const std::string End = Extended(79);
inline const std::string Down = Extended(80);
inline const std::string PgDn = Extended(81);
inline const std::string Ins = Extended(82);
inline const std::string Del = Extended(83);
inline std::string F(int n) {
  return Extended(58 + n);
}  // F1 = 59 ... F10 = 68
}  // namespace keys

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
  int CursorRow() const { return screen_.Row(); }
  int CursorColumn() const { return screen_.Column(); }

  // The next waiting key, or the empty text.
  std::string ReadKeyIfAny() { return device_.ReadKey(screen_, false); }
  // Blocks in the device until a key arrives.
  std::string ReadKeyWaiting() { return device_.ReadKey(screen_, true); }
  // Shows what has been drawn so far (long operations between keys).
  void Present() { device_.Present(screen_); }

  void PlayMusic(std::string_view music);
  int RunCommand(const std::string& commandLine) { return device_.Run(commandLine); }

  const Screen& screen() const { return screen_; }
  const MusicState& music() const { return music_; }

 private:
  Device& device_;
  Screen screen_;
  MusicState music_;
};
