// Parvanta: answers the command line, or runs one of its modes: the
// full-screen program (after locking the data directory, unless it only
// views the files, and starting the terminal back end), an export, an
// import or a recompute.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/command_line.h"
#include "app/command_loop.h"
#include "app/save_on_quit.h"
#include "app/state.h"
#include "exchange/exchange_run.h"
#include "exchange/recompute_run.h"
#include "exchange/shown_text.h"
#include "shell/console/console.h"
#include "shell/terminal/terminal.h"
#include "store/files/club_lock.h"
#include "store/files/read_only.h"

namespace {
// Writes the answer to --help, --version or a refused argument. A failed
// write to standard output (a full disk, say) is an error.
int Answer(const CommandLine& line) {
  std::fputs(line.Error.c_str(), stderr);
  std::fputs(line.Output.c_str(), stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "parvanta: cannot write to standard output: %s\n", std::strerror(errno));
    return 1;
  }
  return line.ExitCode;
}

// -C: each directory in turn, as make -C does. A missing one is an error,
// never created. Messages name the folder as the directories add up.
bool EnterDirectories(const CommandLine& line) {
  for (const std::string& directory : line.Directories) {
    NoteShownFolder(directory);
    if (::chdir(directory.c_str()) != 0) {
      std::fprintf(stderr, "parvanta: cannot work in '%s': %s\n",
                   ShownText(ShownFolder, ShownPathLength).c_str(), std::strerror(errno));
      return false;
    }
  }
  return true;
}

int RunSession() {
  std::string message;
  // A read-only view takes no lock: it may look beside a running session.
  if (!ReadOnlyView && !LockClubFiles(message)) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return 1;
  }
  ConsoleBackEnd* terminal = StartTerminal(message);
  if (terminal == nullptr) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return 1;
  }
  UseConsoleBackEnd(terminal);
  int code = RunProgram();
  terminal->Shutdown();
  if (!UnfinishedSaveNote().empty()) std::fprintf(stderr, "%s\n", UnfinishedSaveNote().c_str());
  return code;
}
}  // namespace

int main(int argc, char* argv[]) {
  // Before the directory, the lock and the terminal: --help and --version
  // need none of them, and arguments the program does not take change
  // nothing.
  CommandLine line = ReadCommandLine(argc, argv);
  // A file-size limit is a write that fails, as a full disk is, never the
  // end of the process in the middle of a save.
  signal(SIGXFSZ, SIG_IGN);
  if (line.Mode == RunMode::Answer) return Answer(line);
  if (!EnterDirectories(line)) return 1;
  ReadOnlyView = line.ReadOnly;
  switch (line.Mode) {
    case RunMode::Export:
      InitState();
      return RunExport(line.Kind, line.Text, TodayIsoDate());
    case RunMode::Import:
      InitState();
      return RunImport(line.Kind, line.File);
    case RunMode::Recompute:
      InitState();
      return RunRecompute();
    case RunMode::Print:
      InitState();
      return RunPrint(TodayIsoDate());
    default:
      return RunSession();
  }
}
