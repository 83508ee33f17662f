// The pseudo-terminal and terminal-emulator harness for whole-session tests.
#include "harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {
using Clock = std::chrono::steady_clock;

// The steady clock is not moved by changes of the system time, so the timeouts built on this hold.
int MillisecondsSince(Clock::time_point start) {
  return static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// The way from the emulator to the program. libvterm calls it with encoded keys and with its
// answers to terminal queries, and SendBytes calls it for raw input.
void ToTerminal(const char* bytes, size_t length, void* user) {
  auto& session = *static_cast<Session*>(user);
  // write may take just part of the bytes, so the rest is offered again until all are gone or an
  // error occurs.
  while (length > 0) {
    ssize_t n = write(session.Master, bytes, length);
    if (n <= 0) return;
    bytes += n;
    length -= static_cast<size_t>(n);
  }
}

int OnBell(void* user) {
  ++static_cast<Session*>(user)->Bells;
  return 1;
}

int OnTermProp(VTermProp prop, VTermValue* value, void* user) {
  auto& session = *static_cast<Session*>(user);
  if (prop == VTERM_PROP_ALTSCREEN) session.AltScreen = value->boolean;
  if (prop == VTERM_PROP_CURSORVISIBLE) session.CursorVisible = value->boolean;
  return 1;
}

// libvterm keeps the pointer to this table, so it has static lifetime. The entries are positional:
// property changes come fourth and the bell fifth, and a null entry means the event is not wanted.
const VTermScreenCallbacks Callbacks = {
    nullptr, nullptr, nullptr, OnTermProp, OnBell, nullptr, nullptr, nullptr};

// Reads what is there, waiting at most waitMs for the first bytes. True if
// anything came.
bool ReadOnce(Session& session, int waitMs) {
  if (session.Master < 0) return false;
  struct pollfd input = {session.Master, POLLIN, 0};
  // A poll that reports something other than readable input counts as nothing read, so the
  // callers' loops end or fall back on their timeouts.
  if (poll(&input, 1, waitMs) <= 0 || !(input.revents & POLLIN)) return false;
  char buffer[4096];
  ssize_t n = read(session.Master, buffer, sizeof buffer);
  if (n <= 0) return false;
  // The same bytes go two ways: raw into Output, where ModeLeftOn searches them, and into the
  // emulator, which turns them into the screen and may call the callbacks above.
  session.Output.append(buffer, static_cast<size_t>(n));
  vterm_input_write(session.Term, buffer, static_cast<size_t>(n));
  return true;
}

void Reap(Session& session, int options) {
  // A process may be waited for once. Afterwards its number can belong to another process, and a
  // Pid of -1 would make waitpid take any child.
  if (session.Exited || session.Pid <= 0) return;
  int status = 0;
  if (waitpid(session.Pid, &status, options) != session.Pid) return;
  session.Exited = true;
  // A program ended by SIGKILL, signal 9, gives 137, as a shell would report it.
  session.ExitCode = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

// Each following byte carries six bits and the lead byte the rest: U+263A takes the three-byte
// form E2 98 BA.
void AppendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

// The environment for the child: the given one plus the sanitizers' options.
std::vector<char*> ChildEnvironment(const SessionOptions& options, std::vector<std::string>& store) {
  store = options.Environment;
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
    if (const char* value = std::getenv(name)) store.push_back(std::string(name) + "=" + value);
  // The pointers refer into the strings of store, so they are taken once it has stopped growing,
  // and the caller must keep store alive until the child has started.
  std::vector<char*> pointers;
  for (std::string& entry : store) pointers.push_back(entry.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Runs in the forked child. It leaves through _exit, so buffers copied from the test process are
// not flushed twice, and the codes 126 and 127 tell a missing directory from a program that could
// not be started.
[[noreturn]] void ExecProgram(const SessionOptions& options, char* const* environment) {
  if (chdir(options.WorkDir.c_str()) != 0) _exit(126);
  std::vector<std::string> arguments = options.Arguments;
  std::string program = options.Program.empty() ? ProgramPath() : options.Program;
  std::vector<char*> argv = {program.data()};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  execve(argv[0], argv.data(), environment);
  _exit(127);
}
}  // namespace

const char* ProgramPath() { return PARVANTA_BINARY; }

// A test that returns early on a failed assertion still leaves no program running. EndSession may
// have run before, as it can be repeated.
Session::~Session() { EndSession(*this); }

bool StartSession(Session& session, const SessionOptions& options) {
  // A Session may be started again after its program ended: nothing of the
  // last run carries over.
  EndSession(session);
  // Reset after EndSession, which still needs the old number to kill and reap the last program.
  session.Pid = -1;
  session.Bells = 0;
  session.AltScreen = false;
  session.CursorVisible = true;
  session.Output.clear();
  session.Exited = false;
  session.ExitCode = -1;
  struct winsize size = {};
  size.ws_row = static_cast<unsigned short>(options.Rows);
  size.ws_col = static_cast<unsigned short>(options.Columns);
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return false;
  // Read before the fork, while no program can have changed the modes, as the reference for
  // ModesRestored.
  tcgetattr(slave, &session.ModesAtStart);

  std::vector<std::string> store;
  std::vector<char*> environment = ChildEnvironment(options, store);
  pid_t pid = fork();
  if (pid < 0) {
    close(master);
    close(slave);
    return false;
  }
  if (pid == 0) {
    close(master);
    if (login_tty(slave) != 0) _exit(125);  // a new session with the slave as its terminal
    ExecProgram(options, environment.data());
  }
  session.Pid = pid;
  session.Master = master;
  // The parent keeps the slave open as well. Output can then still be read after the program
  // exits, and ModesRestored can ask for the modes it left behind.
  session.Slave = slave;
  session.Rows = options.Rows;
  session.Columns = options.Columns;
  session.Term = vterm_new(options.Rows, options.Columns);
  vterm_set_utf8(session.Term, 1);
  vterm_output_set_callback(session.Term, ToTerminal, &session);
  session.Vts = vterm_obtain_screen(session.Term);
  // The emulator stores the address of session, so the object must stay where it is until
  // EndSession frees Term.
  vterm_screen_set_callbacks(session.Vts, &Callbacks, &session);
  vterm_screen_enable_altscreen(session.Vts, 1);
  vterm_screen_reset(session.Vts, 1);
  return true;
}

void EndSession(Session& session) {
  // SIGKILL cannot be ignored, so the blocking Reap that follows returns. Pid, ExitCode and Output
  // survive the call and can still be examined.
  if (session.Pid > 0 && !session.Exited) {
    kill(session.Pid, SIGKILL);
    Reap(session, 0);
  }
  // This frees the screen too, so Vts is merely cleared.
  if (session.Term) vterm_free(session.Term);
  session.Term = nullptr;
  session.Vts = nullptr;
  if (session.Master >= 0) close(session.Master);
  if (session.Slave >= 0) close(session.Slave);
  session.Master = session.Slave = -1;
}

bool WaitUntil(Session& session, const std::function<bool()>& done, int timeoutMs) {
  auto start = Clock::now();
  for (;;) {
    // All waiting output is taken in before the condition is tested, so done() sees the latest
    // screen. It is tested at least once, even with a timeout of 0.
    while (ReadOnce(session, 0)) {
    }
    if (done()) return true;
    int left = timeoutMs - MillisecondsSince(start);
    if (left <= 0) return false;
    // Waiting in slices of at most 10 ms lets a condition that does not depend on output be tested
    // again; with 4 ms left, the slice is 4.
    ReadOnce(session, left < 10 ? left : 10);
  }
}

bool WaitForText(Session& session, std::string_view text, int timeoutMs) {
  // Rows are joined by line ends and keep their trailing blanks, so a prompt ending in spaces can
  // be found, but not a text that runs over two rows.
  return WaitUntil(
      session, [&] { return ScreenText(session).find(text) != std::string::npos; }, timeoutMs);
}

bool WaitForQuiet(Session& session, int quietMs, int timeoutMs) {
  auto start = Clock::now();
  // The quiet time counts from the call, and every arrival starts it anew. A program that keeps
  // writing makes the wait end in false at timeoutMs.
  auto lastByte = Clock::now();
  while (MillisecondsSince(start) < timeoutMs) {
    if (ReadOnce(session, 5))
      lastByte = Clock::now();
    else if (MillisecondsSince(lastByte) >= quietMs)
      return true;
  }
  return false;
}

bool WaitForBell(Session& session, int count, int timeoutMs) {
  // count is the number of bells already heard, so with 0 this waits for the first one.
  return WaitUntil(session, [&] { return session.Bells > count; }, timeoutMs);
}

void TypeText(Session& session, std::string_view ascii) {
  // Through unsigned char, so a byte above 0x7F does not turn into a huge code point where char is
  // signed.
  for (char ch : ascii) TypeChar(session, static_cast<unsigned char>(ch));
}

void TypeChar(Session& session, char32_t ch, VTermModifier mod) {
  vterm_keyboard_unichar(session.Term, ch, mod);
}

void PressKey(Session& session, VTermKey key, VTermModifier mod) {
  // The emulator encodes the key according to the modes the program has set, so arrows arrive as a
  // real terminal would send them.
  vterm_keyboard_key(session.Term, key, mod);
}

void SendBytes(Session& session, std::string_view bytes) {
  ToTerminal(bytes.data(), bytes.size(), &session);
}

void GarbleTerminal(Session& session, std::string_view bytes) {
  // Goes to the emulator alone. Neither the program nor Output learns of it, so the screen differs
  // from what the program believes it shows.
  vterm_input_write(session.Term, bytes.data(), bytes.size());
}

ScreenCell CellAt(const Session& session, int column, int row) {
  VTermScreenCell cell;
  ScreenCell result;
  // Callers count columns and rows from 1, libvterm from 0. A position outside the screen yields a
  // default ScreenCell.
  VTermPos pos = {row - 1, column - 1};
  if (!vterm_screen_get_cell(session.Vts, pos, &cell)) return result;
  // A cell that was not written holds 0 and reads as a blank.
  result.Ch = cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
  result.Bold = cell.attrs.bold;
  // Default and direct RGB colours leave the field of ScreenCell as it was initialised; just
  // palette colours carry an index.
  if (VTERM_COLOR_IS_INDEXED(&cell.fg) && !VTERM_COLOR_IS_DEFAULT_FG(&cell.fg))
    result.Foreground = cell.fg.indexed.idx;
  if (VTERM_COLOR_IS_INDEXED(&cell.bg) && !VTERM_COLOR_IS_DEFAULT_BG(&cell.bg))
    result.Background = cell.bg.indexed.idx;
  return result;
}

std::string RowText(const Session& session, int row) {
  std::string text;
  for (int column = 1; column <= session.Columns; ++column)
    AppendUtf8(text, CellAt(session, column, row).Ch);
  return text;
}

std::string CellsText(const Session& session, int column, int row, int width) {
  std::string text;
  for (int c = column; c < column + width; ++c) AppendUtf8(text, CellAt(session, c, row).Ch);
  return text;
}

std::string ScreenText(const Session& session) {
  std::string text;
  for (int row = 1; row <= session.Rows; ++row) text += RowText(session, row) + "\n";
  return text;
}

void CursorAt(const Session& session, int& column, int& row) {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(session.Term), &pos);
  column = pos.col + 1;
  row = pos.row + 1;
}

void ResizeSession(Session& session, int rows, int columns) {
  session.Rows = rows;
  session.Columns = columns;
  // The emulator is resized before the terminal, because TIOCSWINSZ signals the program, and its
  // redraw must meet a screen of the new size.
  vterm_set_size(session.Term, rows, columns);
  struct winsize size = {};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(session.Master, TIOCSWINSZ, &size);
}

void SignalSession(Session& session, int signo) {
  if (session.Pid > 0 && !session.Exited) kill(session.Pid, signo);
}

bool WaitForExit(Session& session, int timeoutMs) {
  auto start = Clock::now();
  while (!session.Exited) {
    Reap(session, WNOHANG);
    if (session.Exited) break;
    if (MillisecondsSince(start) > timeoutMs) return false;
    // Output is read during the wait, or a program that fills the terminal's buffer would block
    // and not reach its exit.
    ReadOnce(session, 5);
  }
  // Takes in what the program wrote just before it ended, so Output and the screen are complete.
  while (ReadOnce(session, 0)) {
  }
  return true;
}

bool Running(Session& session) {
  Reap(session, WNOHANG);
  return session.Pid > 0 && !session.Exited;
}

bool ModesRestored(const Session& session) {
  struct termios now;
  if (session.Slave < 0 || tcgetattr(session.Slave, &now) != 0) return false;
  const struct termios& was = session.ModesAtStart;
  // Compared field by field, leaving aside padding and the line speeds.
  return now.c_iflag == was.c_iflag && now.c_oflag == was.c_oflag &&
         now.c_cflag == was.c_cflag && now.c_lflag == was.c_lflag &&
         std::memcmp(now.c_cc, was.c_cc, sizeof now.c_cc) == 0;
}

bool ModeLeftOn(const Session& session, std::string_view on, std::string_view off) {
  size_t lastOn = session.Output.rfind(on);
  // The later of the two sequences decides: on at 10 and off at 50 is false, another on at 60
  // makes it true. A mode that was not switched on counts as not left on.
  if (lastOn == std::string::npos) return false;
  size_t lastOff = session.Output.rfind(off);
  return lastOff == std::string::npos || lastOff < lastOn;
}

int RunDetached(const SessionOptions& options, const char* stdinPath, std::string& output,
                int timeoutMs) {
  // One pipe takes standard output and standard error together, in the order written, and output
  // is appended to, not cleared.
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return -1;
  std::vector<std::string> store;
  std::vector<char*> environment = ChildEnvironment(options, store);
  pid_t pid = fork();
  if (pid == 0) {
    setsid();  // no controlling terminal, as under a CI runner
    int in = open(stdinPath, O_RDONLY);
    if (in < 0) _exit(124);
    dup2(in, STDIN_FILENO);
    dup2(pipeFds[1], STDOUT_FILENO);
    dup2(pipeFds[1], STDERR_FILENO);
    close(pipeFds[0]);
    ExecProgram(options, environment.data());
  }
  // With the parent's copy of the write end closed, the pipe can report its end once the child's
  // copies are gone.
  close(pipeFds[1]);
  auto start = Clock::now();
  int code = -1;
  for (;;) {
    struct pollfd input = {pipeFds[0], POLLIN, 0};
    if (poll(&input, 1, 10) > 0) {
      char buffer[1024];
      ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
      if (n > 0) output.append(buffer, static_cast<size_t>(n));
    }
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      code = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
      break;
    }
    if (MillisecondsSince(start) > timeoutMs) {
      // code keeps its -1 here, which tells a timeout from an exit. The second waitpid removes the
      // killed child.
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
  }
  // The child may have left more than one buffer in the pipe. Polling with 0 takes what is there
  // without waiting for a descendant that still holds the write end.
  for (;;) {
    char buffer[1024];
    struct pollfd input = {pipeFds[0], POLLIN, 0};
    if (poll(&input, 1, 0) <= 0) break;
    ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    output.append(buffer, static_cast<size_t>(n));
  }
  close(pipeFds[0]);
  return code;
}

std::string MakeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "parvanta-e2e-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so pattern then holds the real name. The empty
  // string tells the caller of a failure.
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

void RemoveTree(const std::string& path) {
  std::error_code ignored;
  // The error_code form does not throw, so cleaning up cannot end a test with an exception.
  if (!path.empty()) std::filesystem::remove_all(path, ignored);
}
