// The terminal back end on ncursesw. Before every key read it copies the
// whole in-memory screen to curses (erase and one refresh, so curses sends
// only what changed); it hands what the terminal types to the key decoder
// (key_decoder.h), repaints the whole terminal on Ctrl-L, hands the terminal
// back to the shell on Ctrl-Z and SIGTSTP until `fg`, waits out a terminal
// that is too small, and ends the program on the break key and the stop
// signals (stop.h says what becomes of the changes). This is the only file
// that includes curses.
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
#include "shell/console/stop.h"
#include "shell/terminal/key_decoder.h"
#include "shell/terminal/signals.h"
#include "shell/terminal/suspend.h"

// The decoder names curses' key codes without including curses.
static_assert(CursesDown == KEY_DOWN && CursesUp == KEY_UP && CursesLeft == KEY_LEFT &&
              CursesRight == KEY_RIGHT && CursesHome == KEY_HOME && CursesEnd == KEY_END &&
              CursesPgUp == KEY_PPAGE && CursesPgDn == KEY_NPAGE);
static_assert(CursesBackspace == KEY_BACKSPACE && CursesF0 == KEY_F0 && CursesDelete == KEY_DC &&
              CursesInsert == KEY_IC && CursesEnter == KEY_ENTER && CursesA1 == KEY_A1 &&
              CursesA3 == KEY_A3 && CursesB2 == KEY_B2 && CursesC1 == KEY_C1 &&
              CursesC3 == KEY_C3 && CursesBackTab == KEY_BTAB && CursesResize == KEY_RESIZE);
static_assert(CursesFind == KEY_FIND && CursesSelect == KEY_SELECT);

namespace {
constexpr int NeededColumns = ScreenColumns;
constexpr int NeededRows = ScreenRows - 1;  // row 25 is never written

struct CursesTerminal final : ConsoleBackEnd {
  bool Utf8 = false;
  bool Ended = false;
  int IdleReads = 0;  // reads that gave neither a key nor a signal

  int ReadKey() override;
  void Bell() override { beep(); }
  void Shutdown() override;
};

CursesTerminal Terminal;

bool TooSmall() { return COLS < NeededColumns || LINES < NeededRows; }

void StopIfSignalled() {
  if (int signo = PendingStopSignal()) StopForSignal(signo);
}

// Low intensity is the terminal's own text, high intensity bold; no colour
// is ever painted, so the screen reads on light and dark themes alike and
// NO_COLOR is always honoured.
void PutCell(int row, int column, const Cell& cell) {
  // A blank looks the same in either intensity; drawn plain it costs no
  // attribute change on the terminal.
  bool blank = cell.Ch == ' ' || cell.Ch == 0 || cell.Ch == 255;
  attr_t attr = cell.Attr == AttrWhite && !blank ? A_BOLD : A_NORMAL;
  if (Terminal.Utf8) {
    wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.Ch)), 0};
    cchar_t shown;
    setcchar(&shown, text, attr, 0, nullptr);
    mvadd_wch(row, column, &shown);
  } else {
    mvaddch(row, column,
            static_cast<chtype>(static_cast<unsigned char>(Cp437ToAscii(cell.Ch))) | attr);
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

// Ctrl-Z or SIGTSTP: the terminal as the program found it (the shell's
// screen back, its modes), the process stopped; on `fg` curses sets the
// terminal up again and the next present paints the whole screen afresh,
// the dialogue and its cursor where they were.
void SuspendToShell() {
  endwin();
  RestoreSavedModes();
  StopForShell();
  clearok(curscr, TRUE);
}

// Nothing is buffered: wait for the terminal, a stop signal or a suspend.
// A terminal that has gone away (a hang-up, an end of input, reads that
// keep giving nothing and must not spin) is a hang-up.
void WaitForInput() {
  struct pollfd waits[3] = {{STDIN_FILENO, POLLIN, 0}, {SuspendSignalFd(), POLLIN, 0},
                            {StopSignalFd(), POLLIN, 0}};
  int ready = poll(waits, 3, -1);  // a resize interrupts it; an fd of -1 is passed over
  StopIfSignalled();
  if (waits[1].revents & POLLIN) return;  // the key read suspends
  bool gone = ready > 0 && (waits[0].revents & (POLLHUP | POLLERR | POLLNVAL));
  if (gone || (ready > 0 && ++Terminal.IdleReads > 100)) HangupStop(SIGHUP);
}

// What curses has for us just now: a character, a key code, or nothing.
TerminalInput NextInput() {
  wint_t ch = 0;
  int got = get_wch(&ch);  // never blocks: see WaitForInput
  if (got == ERR) return {InputKind::Nothing};
  return {got == KEY_CODE_YES ? InputKind::KeyCode : InputKind::Character, static_cast<int>(ch)};
}

int CursesTerminal::ReadKey() {
  KeyDecoder decoder;
  for (;;) {
    StopIfSignalled();
    if (TakeSuspendRequest()) SuspendToShell();
    bool inSequence = decoder.Stage != 0;
    if (!inSequence) Present();
    TerminalInput input = NextInput();
    if (input.Kind == InputKind::Nothing && !inSequence) {
      WaitForInput();
      continue;
    }
    if (input.Kind != InputKind::Nothing) IdleReads = 0;
    DecodedKey decoded = DecodeInput(decoder, input, Utf8);
    if (decoded.ReadAgain) ungetch(input.Value);
    switch (decoded.Key) {
      case KeyPending:
        continue;
      case TerminalResized:  // the terminal's contents are unknown after a resize
      case RepaintAsked:     // or garbled by another program's message
        clearok(curscr, TRUE);
        continue;
      case SuspendAsked:
        SuspendToShell();
        continue;
      case BreakPressed:
        BreakStop();
      default:
        break;
    }
    if (TooSmall()) continue;  // keys typed at the size message are dropped
    return decoded.Key;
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

// Why a terminal type cannot show the program, or empty when it can: the
// type must be known and able to place the cursor and clear the screen.
std::string TerminalTypeProblem(const char* term) {
  int status = 0;
  TERMINAL* saved = cur_term;
  if (setupterm(term, STDOUT_FILENO, &status) != OK) {
    set_curterm(saved);
    return std::string("unknown terminal type \"") + term + "\"";
  }
  auto capable = [](const char* name) {
    const char* value = tigetstr(const_cast<char*>(name));
    return value != nullptr && value != reinterpret_cast<const char*>(-1) && *value != '\0';
  };
  bool usable = capable("cup") && capable("clear");
  del_curterm(set_curterm(saved));
  if (usable) return "";
  return std::string("the terminal type \"") + term +
         "\" cannot place the cursor or clear the screen";
}

// Home, End, PgUp, PgDn and the arrows as terminals commonly send them,
// wherever the terminal's description leaves the sequence free.
void TeachAlternativeKeys() {
  for (std::size_t i = 0; i < AlternativeKeySequenceCount; ++i) {
    const KeySequence& sequence = AlternativeKeySequences[i];
    if (key_defined(sequence.Bytes) == 0) define_key(sequence.Bytes, sequence.CursesKey);
  }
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

  std::string unusable = TerminalTypeProblem(term);
  if (!unusable.empty()) {
    message = "parvanta: " + unusable + "; set TERM to your terminal's type (e.g. xterm-256color).";
    return nullptr;
  }

  InstallSignalHandlers(STDIN_FILENO);
  InstallSuspendHandler();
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
  TeachAlternativeKeys();
  intrflush(stdscr, FALSE);
  idlok(stdscr, TRUE);  // a scrolled list moves lines on the terminal instead of redrawing them
  timeout(0);  // reads only take what is there; WaitForInput does the waiting
  return &Terminal;
}
