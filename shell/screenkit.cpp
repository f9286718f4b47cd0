/*
 * Draws the parts screens have in common and asks for keys, working through the console in
 * Program. Colours are chosen by role from the table that BuildColourTable fills, so that must run
 * before the roles are used. The colours set last stay in force, which is why helpers set a role
 * before they print. The progress classes at the end let long work report on the screen and, in
 * one case, be stopped from the keyboard.
 */
#include "shell/screenkit.h"

#include <algorithm>
#include <cmath>

#include "shell/keys.h"
#include "text/cp437.h"
#include "text/line_wrap.h"

void BuildColourTable(Program& p) {
  p.ColourTable = MakeColourTable(p.noColour ? int16_t{1} : p.MonitorType);
}

void SetColourRole(Program& p, int role) {
  // A role outside 1 to 8 takes entry 0 instead of reading past the table.
  const ColourEntry& e = p.ColourTable.entries[role >= 1 && role <= 8 ? role : 0];
  p.console.SetColours(e.fg, e.bg);
}

void DrawFrame(Program& p, int top, int left, int bottom, int right) {
  Console& c = p.console;
  std::string line;
  // The corners take one column each: a frame from column 1 to 80 needs 78 marks between them.
  for (int i = 0; i < right - left - 1; ++i) line += Tx("═");
  c.MoveCursor(top, left);
  c.PrintText(Tx("╔") + line + Tx("╗"));
  for (int r = top + 1; r <= bottom - 1; ++r) {
    c.MoveCursor(r, left);
    c.PrintText(Tx("║"));
    c.MoveCursor(r, right);
    c.PrintLine(Tx("║"));
  }
  c.MoveCursor(bottom, left);
  c.PrintText(Tx("╚") + line + Tx("╝"));
}

void DrawScreenHeader(Program& p) {
  // The role is set before clearing, since Screen::Clear fills the cells with the colours in
  // force.
  SetColourRole(p, RoleNormal);
  p.console.ClearScreen();
  DrawFrame(p, 1, 1, 24, 80);
  SetColourRole(p, RoleTitle);
  p.console.MoveCursor(1, 3);
  p.console.PrintLine(std::string(" ZORVEL v") + kVersion + " ");
  SetColourRole(p, RoleNormal);
}

namespace {

// The frame of the message box from row top to row bottom, with its title; the text goes inside.
void DrawMessageFrame(Program& p, int top, int bottom) {
  Console& c = p.console;
  SetColourRole(p, RoleNormal);
  c.PlayMusic("MBcde");
  DrawFrame(p, top, 23, bottom, 57);
  c.MoveCursor(top, 25);
  SetColourRole(p, RoleTitle);
  c.PrintLine(" Mensaje: ");
  SetColourRole(p, RoleNormal);
}

// Writes the prompt over the box's bottom border and waits; which key was pressed does not matter.
void AwaitMessageKey(Program& p, int bottom) {
  Console& c = p.console;
  c.MoveCursor(bottom, 24);
  SetColourRole(p, RoleTitle);
  c.PrintLine(" Pulsa una tecla para continuar ");
  SetColourRole(p, RoleNormal);
  WaitKey(p);
}

// Rows of the box for n line breaks: halves go to the even integer.
int MessageTop(int n) {
  // nearbyint rounds halves to even in the default rounding mode: one break gives 9.5 and so row
  // 10, three give 8.5 and so row 8.
  return static_cast<int>(std::nearbyint(10 - n / 2.0));
}
int MessageBottom(int top, int n) {
  return static_cast<int>(std::nearbyint(top + n / 2.0 + 5));
}

}  // namespace

void ShowMessage(Program& p, std::string_view text) {
  Console& c = p.console;
  int n = 0;
  // Counts the breaks by length alone: 30 characters need none, 31 need one and 65 need two.
  for (long len = static_cast<long>(text.size()); len > 30; len -= 30) ++n;
  const int top = MessageTop(n), bottom = MessageBottom(top, n);
  DrawMessageFrame(p, top, bottom);
  // Positions are 0-based here; s is the first character of the line, e the end of its window.
  int k = 1;
  size_t s = 0, e = 29;
  for (; n > 0; --n, ++k) {
    size_t blank = std::string_view::npos;
    // Searches backwards for the last blank in the window. The bound keeps the index inside the
    // text, and size() - 1 cannot wrap around because a break is made only for texts over 30
    // characters.
    for (size_t i = std::min(e, text.size() - 1) + 1; i-- > s;) {
      if (text[i] == ' ') {
        blank = i;
        break;
      }
    }
    // No blank in the window: break the line at its end rather than lose text.
    size_t cut = blank == std::string_view::npos ? std::min(e, text.size()) : blank;
    c.MoveCursor(top + 1 + k, 26);
    c.PrintLine(text.substr(s, cut - s));
    // The blank at the break is dropped, but after a forced cut the next line starts at the very
    // character where the cut fell.
    s = blank == std::string_view::npos ? cut : blank + 1;
    // This window spans 31 characters, so a blank right after 30 letters still counts as a break.
    e = s + 30;
  }
  c.MoveCursor(top + 1 + k, 26);
  if (s < text.size()) c.PrintText(text.substr(s));
  AwaitMessageKey(p, bottom);
}

std::vector<std::string> MessageLines(std::string_view text) {
  return WrappedLines(text, 30);
}

void ShowLongMessage(Program& p, std::string_view text) {
  const std::vector<std::string> lines = MessageLines(text);
  const int n = lines.empty() ? 0 : static_cast<int>(lines.size()) - 1;
  const int top = std::max(2, MessageTop(n));
  // The box must also hold all its lines: 11 lines are 10 breaks, so top is 5 and the usual bottom
  // 15, but the text reaches row 17 and the border moves to 18.
  const int bottom = std::max(MessageBottom(top, n), top + n + 3);
  SetColourRole(p, RoleNormal);
  p.console.ClearScreen();
  DrawMessageFrame(p, top, bottom);
  for (size_t k = 0; k < lines.size(); ++k) {
    p.console.MoveCursor(top + 2 + static_cast<int>(k), 26);
    p.console.PrintText(lines[k]);
  }
  AwaitMessageKey(p, bottom);
}

int AskYesNo(Program& p) {
  std::string key = WaitKey(p);
  // Anything but S counts as no, Esc and Enter included.
  return key == "S" || key == "s" ? 0 : 1;
}

std::string WaitKey(Program& p) {
  std::string key;
  while (key.empty()) key = p.console.ReadKeyWaiting();
  return key;
}

namespace {
void PlayTune(Program& p, const char* ending) {
  std::string tune = "mb";
  // By ParseMusic's rules each of these four steps lasts 240 / (255 * 64) s, about 15 ms, so the
  // 11 rounds take about 0.65 s.
  for (int i = 0; i < 11; ++i) tune += "o5t255l64bagp64";
  for (int i = 0; i < 11; ++i) tune += ending;
  p.console.PlayMusic(tune);
}
}  // namespace

void PlayWelcomeTune(Program& p) {
  PlayTune(p, "t255l64bp64ap64gp64ap64b");
}
void PlayFarewellTune(Program& p) {
  PlayTune(p, "t255l64o6cp64ep64gp64cp64");
}

void PrintAt(Program& p, int row, int column, std::string_view utf8) {
  p.console.MoveCursor(row, column);
  p.console.PrintText(Tx(utf8));
}

void PrintLineAt(Program& p, int row, int column, std::string_view utf8) {
  p.console.MoveCursor(row, column);
  p.console.PrintLine(Tx(utf8));
}

std::string Repeat(std::string_view utf8, int times) {
  const std::string one = Tx(utf8);
  std::string out;
  for (int i = 0; i < times; ++i) out += one;
  return out;
}

void ShowHelpLine(Program& p, std::string_view utf8) {
  SetColourRole(p, RoleNormal);
  p.console.MoveCursor(24, 3);
  // Redrawing the border from column 3 to 76 wipes a longer help text left from before.
  p.console.PrintText(Repeat("═", 74));
  SetColourRole(p, RoleTitle);
  PrintAt(p, 24, 3, utf8);
}

int AskAtBottom(Program& p, int role, std::string_view utf8) {
  SetColourRole(p, role);
  PrintAt(p, 25, 1, utf8);
  return AskYesNo(p);
}

void ClearBottomRow(Program& p, int width) {
  SetColourRole(p, RoleNormal);
  p.console.MoveCursor(25, 1);
  p.console.PrintText(std::string(width, ' '));
}

void ShowFailure(Program& p, std::string_view text) {
  SetColourRole(p, RoleNormal);
  p.console.ClearScreen();
  ShowMessage(p, text);
}

void AdvanceSpinner(Program& p) {
  p.baseSpinner.Advance(p.console);
}

void AdvanceSpinnerAt(Program& p, int row, int column) {
  p.placedSpinner.MoveTo(row, column);
  p.placedSpinner.Advance(p.console);
}

// The half second of grace counts from here, so construct it just before the work starts.
StoppableProgress::StoppableProgress(Program& p, int row, std::string what)
    : p_(p), row_(row), what_(std::move(what)), started_(std::chrono::steady_clock::now()) {}

void StoppableProgress::Step(size_t done, size_t total) {
  const auto now = std::chrono::steady_clock::now();
  if (now - started_ < std::chrono::milliseconds(500) ||
      now - shown_ < std::chrono::milliseconds(200))
    return;
  // A zero shown_ means nothing has been shown yet, so the help line is drawn only once.
  if (shown_ == std::chrono::steady_clock::time_point{})
    ShowHelpLine(p_, " Calculando: [Esc] lo para ");
  shown_ = now;
  // A total of zero shows 0 % rather than dividing by it; 500 of 1200 gives 41, rounded down.
  const size_t percent = total ? done * 100 / total : 0;
  // Blanks the row first so that a shorter text leaves no remains.
  PrintAt(p_, row_, 3, std::string(76, ' '));
  PrintAt(p_, row_, 3, what_ + ": " + std::to_string(percent) + " %. [Esc] lo para.");
  p_.console.Present();
}

bool StoppableProgress::Stopped() {
  // Once Esc was seen the answer stays true, however often the work asks.
  if (stopped_) return true;
  // Keys typed ahead stay for the screen while the work is short; after that the keyboard is
  // read a few times a second (the work asks far more often).
  const auto now = std::chrono::steady_clock::now();
  if (now - started_ < std::chrono::milliseconds(500) ||
      now - asked_ < std::chrono::milliseconds(50))
    return false;
  asked_ = now;
  // Empties the keyboard queue; keys other than Esc are read and dropped.
  for (std::string key; !(key = p_.console.ReadKeyIfAny()).empty();)
    if (key == keys::Esc) stopped_ = true;
  return stopped_;
}

void SpinnerProgress::Tick() {
  if (!throttle_.Due()) return;
  spinner_.Advance(p_.console);
  p_.console.Present();
}
