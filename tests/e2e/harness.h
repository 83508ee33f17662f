// Whole-session tests: the real program on a pseudo-terminal, its output fed
// into a terminal emulator (libvterm), keys sent as a terminal sends them,
// the screen read back as a user sees it.
//
// A test starts a Session, waits for what it expects (WaitForText, then
// WaitForQuiet), types, reads cells, and ends with WaitForExit or lets
// EndSession kill the program. Rows and columns are 1-based everywhere.
#pragma once

#include <sys/types.h>
#include <termios.h>
#include <vterm.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The program under test, as built next to these tests.
const char* ProgramPath();

struct SessionOptions {
  std::string Program;  // the binary; empty: the one built with the tests
  std::string WorkDir;  // the program's current directory (must exist)
  std::vector<std::string> Arguments;  // after the program's name
  int Rows = 25, Columns = 80;
  // The program's whole environment; nothing else is passed on except the
  // sanitizer options of the test process.
  std::vector<std::string> Environment = {"TERM=xterm-256color", "LANG=C.UTF-8",
                                          "LC_ALL=C.UTF-8"};
};

struct Session {
  pid_t Pid = -1;
  int Master = -1;  // the terminal's side of the pseudo-terminal
  int Slave = -1;   // kept open so the modes can be read after the exit
  VTerm* Term = nullptr;
  VTermScreen* Vts = nullptr;
  int Rows = 0, Columns = 0;

  int Bells = 0;               // bells the program rang
  bool AltScreen = false;      // the alternate screen is in use
  bool CursorVisible = true;
  std::string Output;          // every byte the program wrote
  struct termios ModesAtStart {};

  bool Exited = false;
  int ExitCode = -1;           // exit status, or 128 + signal when killed

  Session() = default;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session();
};

// Starts the program on a fresh pseudo-terminal; false if it cannot.
bool StartSession(Session& session, const SessionOptions& options);
// Kills a program still running and frees everything (also the destructor).
void EndSession(Session& session);

// Reads the program's output until done() holds or the time is up.
bool WaitUntil(Session& session, const std::function<bool()>& done, int timeoutMs = 5000);
// Waits until text (UTF-8) shows anywhere on the screen.
bool WaitForText(Session& session, std::string_view text, int timeoutMs = 5000);
// Waits until the program has written nothing for quietMs.
bool WaitForQuiet(Session& session, int quietMs = 60, int timeoutMs = 5000);
// Waits for one more bell than count.
bool WaitForBell(Session& session, int count, int timeoutMs = 5000);

// Keys as the terminal sends them (following the program's keypad mode).
void TypeText(Session& session, std::string_view ascii);
void TypeChar(Session& session, char32_t ch, VTermModifier mod = VTERM_MOD_NONE);
void PressKey(Session& session, VTermKey key, VTermModifier mod = VTERM_MOD_NONE);
void SendBytes(Session& session, std::string_view bytes);

// Writes bytes straight onto the emulated terminal, as another program
// would (a wall message): the program under test knows nothing of it.
void GarbleTerminal(Session& session, std::string_view bytes);

struct ScreenCell {
  char32_t Ch = ' ';
  bool Bold = false;
  int Foreground = -1;  // colour index, -1 for the terminal's default
  int Background = -1;
};
ScreenCell CellAt(const Session& session, int column, int row);
// One row as UTF-8, every column (an empty cell reads as a blank).
std::string RowText(const Session& session, int row);
std::string ScreenText(const Session& session);
// width cells of a row from column on, as UTF-8, counted by column (a frame
// glyph before them takes one column, not its three bytes).
std::string CellsText(const Session& session, int column, int row, int width);  // all rows, each ended by '\n'
void CursorAt(const Session& session, int& column, int& row);

// Resizes the emulator and the pseudo-terminal (the program gets SIGWINCH).
void ResizeSession(Session& session, int rows, int columns);
void SignalSession(Session& session, int signo);
// Waits for the program to end, reading its output meanwhile.
bool WaitForExit(Session& session, int timeoutMs = 5000);
bool Running(Session& session);

// The pseudo-terminal's modes are those it had before the program started.
bool ModesRestored(const Session& session);
// Where the last on sequence was not followed by its off sequence in the
// output, the mode was left on.
bool ModeLeftOn(const Session& session, std::string_view on, std::string_view off);

// Runs the program with standard input, output and error as given (paths;
// output and error are captured when empty) and returns its exit code, or
// -1 when it did not end within timeoutMs (it is then killed).
int RunDetached(const SessionOptions& options, const char* stdinPath, std::string& output,
                int timeoutMs = 5000);

// A fresh empty directory under the system's temporary directory, and its
// removal with everything in it.
std::string MakeTempDir();
void RemoveTree(const std::string& path);
