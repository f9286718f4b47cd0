// The console layer: the screen model plus the device that presents it.
#pragma once

#include <string>
#include <string_view>

#include "shell/device.h"
#include "shell/music.h"
#include "shell/screen.h"

// The codes screens act on: the scan codes of extended keys and the characters of Enter, Esc and
// Backspace. Menus look at a key's last character only, so Up and "H" (72) act alike.
namespace scan {
constexpr int Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79, Down = 80, PgDn = 81,
              Ins = 82, Del = 83;
constexpr int Backspace = 8, Enter = 13, Esc = 27, Space = 32;
}  // namespace scan

// Key texts: one character, or 0 followed by the scan code of an extended key.
namespace keys {
inline const std::string Enter = "\r";
inline const std::string Esc = "\x1b";
inline const std::string Backspace = "\b";
inline const std::string Tab = "\t";
inline std::string Extended(int scan) {
  return std::string(1, '\0') + static_cast<char>(scan);
}
inline const std::string Home = Extended(scan::Home);
inline const std::string Up = Extended(scan::Up);
inline const std::string PgUp = Extended(scan::PgUp);
inline const std::string Left = Extended(scan::Left);
inline const std::string Right = Extended(scan::Right);
inline const std::string End = Extended(scan::End);
inline const std::string Down = Extended(scan::Down);
inline const std::string PgDn = Extended(scan::PgDn);
inline const std::string Ins = Extended(scan::Ins);
inline const std::string Del = Extended(scan::Del);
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
