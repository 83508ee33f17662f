// One run of the program with its output and error streams kept apart.
#include "command_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <chrono>
#include <cstdlib>

#include "harness.h"

namespace {
using Clock = std::chrono::steady_clock;

// The given environment plus the sanitizers' options of the test process.
std::vector<std::string> ChildEnvironment(const CommandRunOptions& options) {
  std::vector<std::string> environment = options.Environment;
  // execve passes on just this list, so nothing else from the test process, such as its TERM,
  // reaches the program unless the options name it.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
    if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
  return environment;
}

// Runs in the forked child and never returns. Failures leave through _exit, which skips the exit
// handlers and buffered output copied from the test process.
[[noreturn]] void Exec(const CommandRunOptions& options, std::vector<std::string>& environment) {
  if (chdir(options.WorkDir.c_str()) != 0) _exit(126);
  // Zero means no limit. A limit set here stays in force across execve.
  if (options.AddressSpaceLimit != 0) {
    struct rlimit limit {};
    limit.rlim_cur = limit.rlim_max = options.AddressSpaceLimit;
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
  }
  // The directory has already changed and execve does not search PATH, so a relative path would be
  // looked up from WorkDir.
  std::string program = options.Program.empty() ? ProgramPath() : options.Program;
  std::vector<std::string> arguments = options.Arguments;
  // argv points into the strings themselves, so they must stay unchanged until execve.
  std::vector<char*> argv = {program.data()};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  execve(argv[0], argv.data(), envp.data());
  _exit(127);
}

// Reads what fd has into text; false at its end (a pseudo-terminal whose
// other side is gone ends with EIO).
bool Drain(int fd, std::string& text) {
  char buffer[4096];
  ssize_t n = read(fd, buffer, sizeof buffer);
  // Callers read only after poll has reported something, so this does not block on a silent
  // program.
  if (n <= 0) return false;
  text.append(buffer, static_cast<size_t>(n));
  return true;
}
}  // namespace

CommandRun RunCommand(const CommandRunOptions& options) {
  CommandRun run;
  std::vector<std::string> environment = ChildEnvironment(options);
  // The value -1 marks an end that is not in use, and the closing code below skips it.
  int errorPipe[2], outputPipe[2] = {-1, -1}, master = -1, slave = -1;
  if (pipe(errorPipe) != 0) return run;
  if (options.OnTerminal) {
    struct winsize size = {};
    size.ws_row = 25;
    size.ws_col = 80;
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return run;
  } else if (options.OutputPath.empty() && pipe(outputPipe) != 0) {
    return run;
  }

  pid_t pid = fork();
  if (pid == 0) {
    if (options.OnTerminal) {
      close(master);
      if (login_tty(slave) != 0) _exit(125);  // a new session, the slave on 0, 1 and 2
    } else {
      setsid();  // no controlling terminal
      int in = open(options.InputPath.empty() ? "/dev/null" : options.InputPath.c_str(), O_RDONLY);
      int out = options.OutputPath.empty() ? outputPipe[1]
                                           : open(options.OutputPath.c_str(), O_WRONLY);
      if (in < 0 || out < 0) _exit(124);
      dup2(in, STDIN_FILENO);
      dup2(out, STDOUT_FILENO);
    }
    // This must follow login_tty, which puts the terminal on standard error too and would undo an
    // earlier redirection.
    dup2(errorPipe[1], STDERR_FILENO);
    Exec(options, environment);
  }
  // The parent has to give up its own writing ends, or the streams would never reach their end
  // after the program has gone.
  close(errorPipe[1]);
  if (slave >= 0) close(slave);
  if (outputPipe[1] >= 0) close(outputPipe[1]);
  int outputFd = options.OnTerminal ? master : outputPipe[0];

  // Read both streams until both have ended and the program is gone.
  auto start = Clock::now();
  bool outputOpen = outputFd >= 0, errorOpen = true, ended = false;
  int status = 0;
  while (!ended || outputOpen || errorOpen) {
    // poll ignores a descriptor of -1 and reports no events for it, so a stream that has ended is
    // not read again.
    struct pollfd fds[2] = {{outputOpen ? outputFd : -1, POLLIN, 0},
                            {errorOpen ? errorPipe[0] : -1, POLLIN, 0}};
    // The 10 ms limit lets the exit and the time limit be checked even while nothing arrives.
    poll(fds, 2, 10);
    // Any event leads to a read, since a hang-up can come without POLLIN and only a read shows the
    // end.
    if (fds[0].revents != 0) outputOpen = Drain(outputFd, run.Output);
    if (fds[1].revents != 0) errorOpen = Drain(errorPipe[0], run.Error);
    if (!ended && waitpid(pid, &status, WNOHANG) == pid) {
      ended = true;
      // A program killed by signal 9 gives 137, as in a shell.
      run.ExitCode = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    }
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    if (elapsed.count() > options.TimeoutMs) {
      // If the program has ended but a stream is still held open, its real exit code is kept.
      // Otherwise it is killed and reaped, and -1 marks the timeout.
      if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        run.ExitCode = -1;
      }
      break;
    }
  }
  close(errorPipe[0]);
  if (outputFd >= 0) close(outputFd);
  return run;
}
