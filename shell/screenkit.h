// The few means every screen is drawn with: roles, frames, header, message box, questions, tunes.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "data/progress.h"
#include "shell/program.h"
#include "shell/version.h"

void BuildColourTable(Program& p);
void SetColourRole(Program& p, int role);
void DrawFrame(Program& p, int top, int left, int bottom, int right);
void DrawScreenHeader(Program& p);
// The message box; text in code page 437.
void ShowMessage(Program& p, std::string_view text);
// The message box for the longer texts we add (code page 437), on a cleared screen: the lines
// break at blanks and a word too long for a line, such as a path, after a "/".
void ShowLongMessage(Program& p, std::string_view text);
// The lines of that box, each of at most 30 characters.
std::vector<std::string> MessageLines(std::string_view text);
// 0 for "S" or "s", 1 for any other key.
int AskYesNo(Program& p);
std::string WaitKey(Program& p);
void PlayWelcomeTune(Program& p);
void PlayFarewellTune(Program& p);

// Row 24's help line: the frame's border redrawn in role 0, then the text in role 6.
void ShowHelpLine(Program& p, std::string_view utf8);
// A question at row 25, column 1, in the role given, answered with AskYesNo.
int AskAtBottom(Program& p, int role, std::string_view utf8);
// Blanks the first width cells of row 25 in role 0.
void ClearBottomRow(Program& p, int width);
// A code page 437 text of the character repeated.
std::string Repeat(std::string_view utf8, int times);

// Prints a UTF-8 literal at a position (code page 437 on the screen).
void PrintAt(Program& p, int row, int column, std::string_view utf8);
void PrintLineAt(Program& p, int row, int column, std::string_view utf8);

// Clears the screen and shows a failure in the message box.
void ShowFailure(Program& p, std::string_view text);

// The next character of "-\|/" at row 12 column 35, and at a given place with its own cycle.
void AdvanceSpinner(Program& p);
void AdvanceSpinnerAt(Program& p, int row, int column);

// Work that may take long and can stop: once it has taken half a second, a line at row says what
// it does and how far it is ("Calculando la consanguinidad de la base: 42 %. [Esc] lo para.") a
// few times a second, and [Esc] asks it to stop; the screen then goes back to its input.
class StoppableProgress : public Progress {
 public:
  StoppableProgress(Program& p, int row, std::string what);
  void Step(size_t done, size_t total) override;
  bool Stopped() override;
  // [Esc] was pressed.
  bool StopAsked() const { return stopped_; }

 private:
  Program& p_;
  int row_;
  std::string what_;
  std::chrono::steady_clock::time_point started_, shown_{}, asked_{};
  bool stopped_ = false;
};

// Long work's ticks turn a spinner, a few times a second at most, and show the screen.
class SpinnerProgress : public Progress {
 public:
  SpinnerProgress(Program& p, Spinner& spinner) : p_(p), spinner_(spinner) {}
  void Tick() override;

 private:
  Program& p_;
  Spinner& spinner_;
  TickThrottle throttle_;
};
