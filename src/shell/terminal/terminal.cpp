// The terminal back end on ncursesw. Before every key read it copies the
// whole in-memory screen to curses (erase and one refresh, so curses sends
// only what changed); it turns terminal keys into PC key codes, waits out a
// terminal that is too small, and ends the program on the break key and the
// stop signals. This is the only file that includes curses.
#include "shell/terminal/terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <term.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

#include "shell/console/cp437.h"
#include "shell/terminal/signals.h"
#include "shell/console/stop.h"

namespace {
constexpr int NeededColumns = ScreenColumns;
constexpr int NeededRows = ScreenRows - 1;  // row 25 is never written
constexpr wint_t BreakKey = 3;              // Ctrl-C under raw()
constexpr wint_t EscKey = 27;
constexpr short GreyPair = 1, WhitePair = 2;

struct CursesTerminal final : ConsoleBackEnd {
  bool Utf8 = false;
  bool Colours = false;
  bool Ended = false;
  int IdleReads = 0;  // reads that gave neither a key nor a signal

  int ReadKey() override;
  void Bell() override { beep(); }
  void Shutdown() override;
};

CursesTerminal Terminal;

bool TooSmall() { return COLS < NeededColumns || LINES < NeededRows; }

void StopIfSignalled() {
  if (int signo = PendingStopSignal()) BreakStop(128 + signo);
}

void PutCell(int row, int column, const Cell& cell) {
  bool high = cell.Attr == AttrWhite;
  attr_t attr = A_NORMAL;
  short pair = 0;
  if (Terminal.Colours)
    pair = high ? WhitePair : GreyPair;
  else if (high)
    attr = A_BOLD;
  if (Terminal.Utf8) {
    wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.Ch)), 0};
    cchar_t shown;
    setcchar(&shown, text, attr, pair, nullptr);
    mvadd_wch(row, column, &shown);
  } else {
    mvaddch(row, column,
            static_cast<chtype>(static_cast<unsigned char>(Cp437ToAscii(cell.Ch))) | attr |
                COLOR_PAIR(pair));
  }
}

void ShowTooSmall() {
  erase();
  char line[64];
  std::snprintf(line, sizeof line, "The terminal is %dx%d.", COLS, LINES);
  mvaddnstr(0, 0, line, COLS);
  std::snprintf(line, sizeof line, "Parvanta needs %dx%d.", NeededColumns, NeededRows);
  if (LINES > 1) mvaddnstr(1, 0, line, COLS);
  move(0, 0);
  refresh();
}

// The whole screen to curses; curses diffs it against the terminal.
void Present() {
  if (TooSmall()) {
    ShowTooSmall();
    return;
  }
  erase();
  int rows = LINES < ScreenRows ? LINES : ScreenRows;
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < ScreenColumns; ++column)
      PutCell(row, column, Screen.Cells[row][column]);
  int cursorRow = Screen.CursorY - 1;
  if (cursorRow >= LINES) cursorRow = LINES - 1;
  move(cursorRow, Screen.CursorX - 1);
  refresh();
}

int FunctionKey(int n) {
  if (n >= 1 && n <= 10) return 58 + n;          // F1-F10
  if (n == 11 || n == 12) return 133 + n - 11;   // F11, F12
  if (n >= 13 && n <= 22) return 84 + n - 13;    // Shift+F1-F10
  if (n == 23 || n == 24) return 135 + n - 23;   // Shift+F11, F12
  if (n >= 25 && n <= 34) return 94 + n - 25;    // Ctrl+F1-F10
  if (n == 35 || n == 36) return 137 + n - 35;   // Ctrl+F11, F12
  return ScanUnknown;
}

// A curses key code as the PC key it stands for.
int FromCursesKey(int code) {
  switch (code) {
    case KEY_UP: return ExtendedKey + ScanUp;
    case KEY_DOWN: return ExtendedKey + ScanDown;
    case KEY_PPAGE: case KEY_A3: return ExtendedKey + ScanPgUp;
    case KEY_NPAGE: case KEY_C3: return ExtendedKey + ScanPgDn;
    case KEY_HOME: case KEY_A1: return ExtendedKey + ScanHome;
    case KEY_END: case KEY_C1: return ExtendedKey + ScanEnd;
    case KEY_LEFT: return ExtendedKey + ScanLeft;
    case KEY_RIGHT: return ExtendedKey + ScanRight;
    case KEY_B2: return ExtendedKey + 76;  // keypad centre
    case KEY_IC: return ExtendedKey + 82;
    case KEY_DC: return ExtendedKey + 83;
    case KEY_BTAB: return ExtendedKey + 15;
    case KEY_BACKSPACE: return 8;
    case KEY_ENTER: return 13;
    default: break;
  }
  if (code >= KEY_F(1) && code <= KEY_F(63)) return ExtendedKey + FunctionKey(code - KEY_F(0));
  return ExtendedKey + ScanUnknown;
}

// A typed character as a key code 0-255, or an extended key.
int FromCharacter(wint_t ch) {
  if (ch == 0) return ExtendedKey + 3;  // the PC's Ctrl+@: 0 then 3
  if (ch == 127) return 8;              // the terminal's Backspace
  if (ch < 128) return static_cast<int>(ch);
  if (Terminal.Utf8) {
    int byte = Cp437HighByteFor(static_cast<char32_t>(ch));
    if (byte >= 0) return byte;
  }
  return ExtendedKey + ScanUnknown;
}

// Esc alone is Esc at once. Esc with bytes already waiting is a sequence the
// terminal description does not know (Alt+x, Shift+Up on some terminals):
// it is taken whole as one unknown key, so no junk reaches a prompt.
int AfterEscape() {
  wint_t ch = 0;
  int got = get_wch(&ch);
  if (got == ERR) return EscKey;
  if (got == KEY_CODE_YES) {
    if (ch == KEY_RESIZE) ungetch(KEY_RESIZE);
  } else if (ch == '[' || ch == 'O') {
    bool controlSequence = ch == '[';
    for (int i = 0; i < 32; ++i) {
      got = get_wch(&ch);
      if (got == ERR) break;
      if (got == KEY_CODE_YES) {
        if (ch == KEY_RESIZE) ungetch(KEY_RESIZE);
        break;
      }
      if (!controlSequence || (ch >= 0x40 && ch <= 0x7E)) break;  // its final byte
    }
  }
  return ExtendedKey + ScanUnknown;
}

// Nothing is buffered: wait for the terminal or a stop signal. A terminal
// that has gone away ends the program like a hang-up, and reads that keep
// giving nothing must not spin.
void WaitForInput() {
  struct pollfd waits[2] = {{STDIN_FILENO, POLLIN, 0}, {StopSignalFd(), POLLIN, 0}};
  int ready = poll(waits, StopSignalFd() >= 0 ? 2 : 1, -1);  // a resize interrupts it
  StopIfSignalled();
  bool gone = ready > 0 && (waits[0].revents & (POLLHUP | POLLERR | POLLNVAL));
  if (gone || (ready > 0 && ++Terminal.IdleReads > 100)) BreakStop(128 + SIGHUP);
}

int CursesTerminal::ReadKey() {
  for (;;) {
    StopIfSignalled();
    Present();
    wint_t ch = 0;
    int got = get_wch(&ch);  // never blocks: see WaitForInput
    if (got == ERR) {
      WaitForInput();
      continue;
    }
    IdleReads = 0;
    if (got == KEY_CODE_YES) {
      if (ch == KEY_RESIZE) {
        clearok(curscr, TRUE);  // the terminal's contents are unknown after a resize
        continue;
      }
      if (TooSmall()) continue;
      return FromCursesKey(static_cast<int>(ch));
    }
    if (ch == BreakKey) BreakStop(130);
    if (TooSmall()) continue;  // keys typed at the size message are dropped
    if (ch == EscKey) return AfterEscape();
    return FromCharacter(ch);
  }
}

void CursesTerminal::Shutdown() {
  if (Ended) return;
  Ended = true;
  // Leave the screen blank in the terminal's own colours.
  bkgdset(' ');
  attrset(A_NORMAL);
  erase();
  move(0, 0);
  refresh();
  endwin();
  RestoreSavedModes();
}

// The terminfo strings that undo the modes curses set, for the crash handler.
void NoteCrashRestoreSequence() {
  std::string bytes;
  for (const char* name : {"rmkx", "rmcup", "cnorm", "sgr0"}) {
    const char* value = tigetstr(const_cast<char*>(name));
    if (value != nullptr && value != reinterpret_cast<const char*>(-1)) bytes += value;
  }
  SetCrashRestoreSequence(bytes);
}

bool IsUtf8Locale() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}
}  // namespace

// Sanitizer builds: a failed newterm keeps a terminal description that
// curses never frees; that leak is the library's, not ours.
#if defined(__SANITIZE_ADDRESS__)
#define PARVANTA_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PARVANTA_LEAK_CHECKS 1
#endif
#endif
#ifdef PARVANTA_LEAK_CHECKS
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libtinfo.so\nleak:libncursesw.so\n";
}
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

ConsoleBackEnd* StartTerminal(std::string& message) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    message = "parvanta: standard input and output must be a terminal.";
    return nullptr;
  }
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    message = "parvanta: TERM is not set; set it to your terminal's type (e.g. xterm-256color).";
    return nullptr;
  }
  // Only the character type: numbers are always written with a point.
  std::setlocale(LC_CTYPE, "");
  Terminal.Utf8 = IsUtf8Locale();
  if (std::getenv("ESCDELAY") == nullptr) set_escdelay(25);

  InstallSignalHandlers(STDIN_FILENO);
  if (newterm(nullptr, stdout, stdin) == nullptr) {
    message = std::string("parvanta: unknown terminal type \"") + term +
              "\"; set TERM to your terminal's type (e.g. xterm-256color).";
    return nullptr;
  }
  NoteCrashRestoreSequence();
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  timeout(0);  // reads only take what is there; WaitForInput does the waiting
  if (has_colors() && start_color() == OK && COLORS >= 16 && COLOR_PAIRS > WhitePair) {
    Terminal.Colours = true;
    init_pair(GreyPair, COLOR_WHITE, COLOR_BLACK);  // colour 7
    init_pair(WhitePair, 15, COLOR_BLACK);
    bkgdset(' ' | COLOR_PAIR(GreyPair));
  }
  return &Terminal;
}
