#include "shell/terminal_device.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <thread>

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>

#include "shell/console.h"
#include "shell/key_decoding.h"
#include "shell/program_end.h"
#include "text/cp437.h"

namespace {

// Only the signal handlers need to know whether full-screen mode is on.
volatile std::sig_atomic_t screenActive = 0;
// A terminal without an alternate screen (the Linux console, vt100) keeps the last screen on
// view when full-screen mode ends: it is cleared then, as well-behaved programs do.
volatile std::sig_atomic_t clearWhenLeaving = 0;

constexpr int kViewRows = 24;  // the least a terminal may have: 25 rows, or 24 rows of them

void ClearPlainTerminal() {
  if (!clearWhenLeaving) return;
  const char clear[] = "\x1b[H\x1b[2J";
  ssize_t ignored = write(STDOUT_FILENO, clear, sizeof clear - 1);
  (void)ignored;
}

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                            SIGBUS, SIGFPE,  SIGILL, SIGABRT};

void OnSignal(int sig) {
  TerminalDevice::Restore();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

// The text palette's colours 0-7 (black blue green cyan red magenta brown grey) in curses order.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

}  // namespace

void TerminalDevice::Restore() {
  if (screenActive) {
    screenActive = 0;
    endwin();
    ClearPlainTerminal();
  }
}

std::string TerminalDevice::Problem() {
  const char* term = std::getenv("TERM");
  const std::string name = term ? term : "";
  const std::string fix = "; pon TERM=xterm-256color (o el de tu terminal) y vuelve a probar";
  if (name.empty()) return "no se sabe qué terminal es: falta la variable TERM" + fix;
  int error = 0;
  if (setupterm(name.c_str(), STDOUT_FILENO, &error) != OK)
    return "este sistema no conoce el terminal '" + name + "'" + fix;
  // A terminal that cannot put the cursor where it wants (dumb, a printing one) shows nothing.
  const char* move = tigetstr(const_cast<char*>("cup"));
  const bool usable = move && move != reinterpret_cast<char*>(-1) && *move &&
                      tigetflag(const_cast<char*>("hc")) <= 0;
  del_curterm(cur_term);
  cur_term = nullptr;
  if (!usable) return "el terminal '" + name + "' no puede mostrar las pantallas" + fix;
  return "";
}

TerminalDevice::TerminalDevice() {
  // Only the character set comes from the environment: every number is written by our own rules,
  // so that a screen shows the same figures whatever the machine's language.
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
  // A lone Esc must reach the program at once.
  if (!std::getenv("ESCDELAY")) set_escdelay(25);
  initscr();
  screenActive = 1;
  const char* altScreen = tigetstr(const_cast<char*>("smcup"));
  clearWhenLeaving =
      altScreen == nullptr || altScreen == reinterpret_cast<char*>(-1) || !*altScreen;
  for (int sig : kSignals) std::signal(sig, OnSignal);
  std::set_terminate([] {
    Restore();
    std::abort();
  });
  cbreak();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  // NO_COLOR asks every program for plain text: shown in monochrome, zorvel.cfg untouched.
  const char* noColour = std::getenv("NO_COLOR");
  if (has_colors() && !(noColour && *noColour)) {
    start_color();
    if (COLORS >= 16 && COLOR_PAIRS >= 129) {
      mode_ = ColourMode::Sixteen;
      for (int fg = 0; fg < 16; ++fg)
        for (int bg = 0; bg < 8; ++bg)
          init_pair(static_cast<short>(1 + fg * 8 + bg),
                    static_cast<short>(kCursesColour[fg & 7] + (fg >= 8 ? 8 : 0)),
                    kCursesColour[bg]);
    } else if (COLOR_PAIRS >= 64) {
      // Eight colours: bright foregrounds through bold; pair 0 is black on black.
      mode_ = ColourMode::Eight;
      assume_default_colors(COLOR_BLACK, COLOR_BLACK);
      for (int fg = 0; fg < 8; ++fg)
        for (int bg = 0; bg < 8; ++bg)
          if (fg * 8 + bg > 0)
            init_pair(static_cast<short>(fg * 8 + bg), kCursesColour[fg], kCursesColour[bg]);
    }
  }
  sound_ = std::make_unique<SoundPlayer>();
}

TerminalDevice::~TerminalDevice() {
  sound_.reset();
  Restore();
}

int TerminalDevice::Attributes(const Cell& cell, short& pair) const {
  switch (mode_) {
    case ColourMode::Sixteen:
      pair = static_cast<short>(1 + cell.fg * 8 + cell.bg);
      return A_NORMAL;
    case ColourMode::Eight:
      pair = static_cast<short>((cell.fg & 7) * 8 + cell.bg);
      return cell.fg >= 8 ? A_BOLD : A_NORMAL;
    case ColourMode::Mono:
      break;
  }
  pair = 0;
  int attr = cell.fg >= 8 ? A_BOLD : A_NORMAL;
  if (cell.bg != 0) attr |= A_REVERSE;
  return attr;
}

bool TerminalDevice::TooSmall() const {
  return LINES < kViewRows || COLS < kColumns;
}

int TerminalDevice::TopRow(const Screen& screen) const {
  if (LINES >= kRows) return 1;
  if (screen.Row() == kRows) return 2;
  for (int c = 1; c <= kColumns; ++c) {
    const unsigned char ch = screen.At(kRows, c).ch;
    if (ch != ' ' && ch != 0) return 2;
  }
  return 1;
}

void TerminalDevice::Present(const Screen& screen) {
  // A resize that came while curses was starting is never signalled: ask the terminal itself.
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0 &&
      (ws.ws_row != LINES || ws.ws_col != COLS)) {
    resizeterm(ws.ws_row, ws.ws_col);
    clearok(curscr, TRUE);
    shown_ = UINT64_MAX;
  }
  if (TooSmall()) {
    erase();
    attrset(A_NORMAL);
    const std::string has =
        "esta ventana tiene " + std::to_string(COLS) + " x " + std::to_string(LINES) + ".";
    mvaddstr(0, 0, "ZORVEL necesita al menos 80 x 24;");
    mvaddstr(1, 0, has.c_str());
    mvaddstr(2, 0, "Agranda la ventana, o pulsa Ctrl-C para salir.");
    curs_set(0);
    refresh();
    shown_ = UINT64_MAX;
    return;
  }
  const int top = TopRow(screen);
  if (top != top_) {
    // Every row moves: repaint the whole terminal rather than let curses scroll it.
    top_ = top;
    shown_ = UINT64_MAX;
    clearok(curscr, TRUE);
  }
  if (screen.Version() != shown_) {
    const int last = std::min(kRows, top + LINES - 1);
    for (int r = top; r <= last; ++r) {
      for (int c = 1; c <= kColumns; ++c) {
        const Cell& cell = screen.At(r, c);
        wchar_t text[2] = {static_cast<wchar_t>(cell.ch ? cp437::ToUnicode(cell.ch) : U' '), 0};
        short pair = 0;
        int attr = Attributes(cell, pair);
        cchar_t cc;
        setcchar(&cc, text, static_cast<attr_t>(attr), pair, nullptr);
        mvadd_wch(r - top, c - 1, &cc);  // the bottom right cell reports ERR but is drawn
      }
    }
    shown_ = screen.Version();
  }
  const bool inView = screen.Row() >= top;
  curs_set(screen.CursorShown() && inView ? 1 : 0);
  move(inView ? screen.Row() - top : 0, screen.Column() - 1);
  refresh();
}

std::string TerminalDevice::ReadKey(const Screen& screen, bool wait) {
  Present(screen);
  while (true) {
    timeout(wait ? -1 : 0);
    wint_t wc = 0;
    int rc = get_wch(&wc);
    if (rc == ERR) {
      if (!wait) return {};
      // Blocking read failed: a signal, or the terminal is gone. Wait in poll, never spin.
      pollfd pfd{STDIN_FILENO, POLLIN, 0};
      int ready = poll(&pfd, 1, 1000);
      if ((ready > 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL))) || ++erring_ > 50)
        throw ProgramEnd{1, {}};
      continue;
    }
    erring_ = 0;
    if (rc == KEY_CODE_YES && wc == KEY_RESIZE) {
      clearok(curscr, TRUE);
      shown_ = UINT64_MAX;
      Present(screen);
      continue;
    }
    if (TooSmall()) continue;  // keys wait until the user can see the screen
    std::string key = DecodeKey(rc == KEY_CODE_YES, static_cast<unsigned>(wc));
    if (key == keys::Esc) return CompleteEscape();
    if (!key.empty()) return key;
    if (!wait) return {};
  }
}

std::string TerminalDevice::CompleteEscape() {
  // A sequence the terminal database did not describe arrives as Esc and its characters, all
  // at once; a lone Esc has nothing behind it.
  std::string rest;
  timeout(10);
  while (rest.size() < 4) {
    wint_t next = 0;
    if (get_wch(&next) != OK) break;
    if (next >= 128) {
      unget_wch(next);
      break;
    }
    rest += static_cast<char>(next);
    std::string key = DecodeEscapeSequence(rest);
    if (!key.empty()) return key;
    if (!IsEscapeSequencePrefix(rest)) break;
  }
  for (auto c = rest.rbegin(); c != rest.rend(); ++c) unget_wch(static_cast<wchar_t>(*c));
  return keys::Esc;
}

void TerminalDevice::DiscardTypedKeys() {
  flushinp();
}

void TerminalDevice::Play(const std::string&, const std::vector<Note>& notes) {
  sound_->Play(notes);
}

int TerminalDevice::Run(const std::string& commandLine) {
  def_prog_mode();
  endwin();
  ClearPlainTerminal();  // the command starts on a clear screen, not below the menu
  std::fflush(stdout);
  // Like system(): the command owns Ctrl-C while it runs.
  struct sigaction ignore {
  }, oldInt{}, oldQuit{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);
  int status = -1;
  pid_t pid = fork();
  if (pid == 0) {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGQUIT, SIG_DFL);
    std::signal(SIGXFSZ, SIG_DFL);  // zorvel ignores it; the command gets the usual behaviour
    execl("/bin/sh", "sh", "-c", commandLine.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pid > 0) {
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  int code = pid > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // A program that could not be found: leave the shell's message on view for a moment.
  if (code == 126 || code == 127 || pid < 0) std::this_thread::sleep_for(std::chrono::seconds(2));
  reset_prog_mode();
  clearok(curscr, TRUE);
  shown_ = UINT64_MAX;
  refresh();
  return code;
}
