// The test's own print scheduler: its configuration, its queues, and the
// environment that points this process's print client at it.
#include "support/private_cupsd.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

// Runs a throwaway print scheduler as a child process and drives it with the command-line tools
// and the client library. StartPrivateCupsd makes a directory, writes the two configuration files,
// points the client at the socket through the environment, spawns the daemon and polls until the
// socket accepts a connection. The queue and job functions take their server from that shared
// environment, so call them between a start and StopPrivateCupsd. The stop ends the child,
// restores the saved variables and deletes the directory, and a failed start goes through it too
// once the environment has changed.
extern char** environ;

namespace {
// The variables the print client reads; saved at start, put back at stop.
constexpr const char* ClientVariables[] = {"CUPS_SERVER", "CUPS_SERVERROOT", "PRINTER", "LPDEST"};
struct SavedVariable {
  bool Set = false;
  std::string Value;
};
// Entry i belongs to ClientVariables[i]; the size here and the 4 in both loops must follow that
// array.
SavedVariable Saved[4];
bool EnvironmentSaved = false;

// Where an administrator's tools live when PATH leaves them out.
constexpr const char* ExtraToolDirs = "/usr/local/sbin:/usr/sbin:/sbin";

// PATH comes first, so a tool found there wins over the extra directories. With PATH unset the
// list starts with a colon, and the empty entry this gives is skipped.
std::string FindTool(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = std::string(path ? path : "") + ":" + ExtraToolDirs;
  std::stringstream split(dirs);
  std::string dir;
  while (std::getline(split, dir, ':')) {
    if (dir.empty()) continue;
    std::string candidate = dir + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

// The scheduler lets only its SystemGroup add and change queues, and knows
// a client on its socket by the client's user. The group of the user who
// runs the tests (root's is root) makes that user its administrator. Empty
// when that group has no name, which SystemGroup needs.
std::string AdminGroup() {
  const group* own = getgrgid(getgid());
  return own && own->gr_name ? own->gr_name : "";
}

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void SaveEnvironment() {
  // A second call before the restore would save the private values over the user's own.
  if (EnvironmentSaved) return;
  for (int i = 0; i < 4; ++i) {
    const char* value = std::getenv(ClientVariables[i]);
    Saved[i].Set = value != nullptr;
    Saved[i].Value = value ? value : "";
  }
  EnvironmentSaved = true;
}

void RestoreEnvironment() {
  if (!EnvironmentSaved) return;
  for (int i = 0; i < 4; ++i) {
    if (Saved[i].Set)
      setenv(ClientVariables[i], Saved[i].Value.c_str(), 1);
    else
      unsetenv(ClientVariables[i]);
  }
  EnvironmentSaved = false;
  cupsSetServer(nullptr);  // the client reads CUPS_SERVER afresh
}

// Sets the server twice over: tools started later, such as lpadmin, inherit the variables, while
// cupsSetServer changes the client library in this process. The old values are saved before the
// first change.
void PointClientAt(const PrivateCupsd& cupsd) {
  SaveEnvironment();
  setenv("CUPS_SERVER", cupsd.Socket.c_str(), 1);
  setenv("CUPS_SERVERROOT", cupsd.Dir.c_str(), 1);
  unsetenv("PRINTER");
  unsetenv("LPDEST");
  cupsSetServer(cupsd.Socket.c_str());
}

bool MakeDir(const std::string& dir) { return std::filesystem::create_directories(dir); }

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

bool SocketAnswers(const std::string& socketPath) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The zeroed struct and the byte held back keep the path terminated.
  socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
  bool answered = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return answered;
}

// A fresh directory short enough for a socket path (108 bytes at most).
std::string MakeSchedulerDir() {
  const char* tmp = std::getenv("TMPDIR");
  // A TMPDIR of 59 characters gives 59 + 14 for the directory name + 10 for /cups.sock = 83, well
  // under the limit; a longer one falls back to /tmp.
  std::string base = tmp && std::string(tmp).size() < 60 ? tmp : "/tmp";
  std::string pattern = base + "/pcupsd-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return {};
  // Filters run as the scheduler's own user and must reach the directories.
  chmod(pattern.c_str(), 0755);
  return pattern;
}

const char* PpdHead =
    "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
    "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"TEST.PPD\"\n"
    "*Manufacturer: \"Test\"\n*Product: \"(Test)\"\n*ModelName: \"Test\"\n"
    "*ShortNickName: \"Test\"\n*NickName: \"Test\"\n*PSVersion: \"(3010.000) 0\"\n"
    "*LanguageLevel: \"3\"\n*ColorDevice: False\n*DefaultColorSpace: Gray\n"
    "*FileSystem: False\n*Throughput: \"1\"\n*LandscapeOrientation: Plus90\n"
    "*TTRasterizer: Type42\n*OpenUI *PageSize: PickOne\n*DefaultPageSize: Letter\n"
    "*PageSize Letter: \"\"\n*CloseUI: *PageSize\n*DefaultImageableArea: Letter\n"
    "*ImageableArea Letter: \"18 36 594 756\"\n*DefaultPaperDimension: Letter\n"
    "*PaperDimension Letter: \"612 792\"\n";

// In a cupsFilter line the fields are source type, cost and program; a program of - means the
// printer takes that type as it is.
std::string PpdText(QueueKind kind) {
  std::string ppd = PpdHead;
  if (kind == QueueKind::PassThrough) {
    // gziptoany passes data through unchanged: the file holds the job's bytes.
    ppd += "*cupsFilter: \"text/plain 0 gziptoany\"\n";
    ppd += "*cupsFilter: \"application/vnd.cups-raw 0 gziptoany\"\n";
  } else {
    // The printer takes PDF: text goes through the text filter and pdftopdf.
    ppd += "*cupsFilter: \"application/vnd.cups-pdf 0 -\"\n";
  }
  return ppd;
}
}  // namespace

int RunTool(const std::vector<std::string>& argv, std::string& outputText) {
  outputText.clear();
  std::string tool = FindTool(argv.at(0));
  if (tool.empty()) {
    outputText = argv[0] + " not found";
    return -1;
  }
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  int spawned = posix_spawn(&pid, tool.c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The child must hold the only write end, or the read loop below would not see the end of the
  // output.
  close(pipeFds[1]);
  char buffer[512];
  ssize_t got;
  while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0) outputText.append(buffer, got);
  close(pipeFds[0]);
  // Checked only now so that both pipe ends are closed on a failed spawn too; with no child the
  // read returned at once.
  if (spawned != 0) return -1;
  int status = 0;
  // Waiting comes after the output is drained: a child blocked on a full pipe would not exit.
  // Death by a signal gives -1.
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool CupsdInstalled(std::string& reason) {
  for (const char* tool : {"cupsd", "lpadmin", "cupsaccept", "cupsreject"}) {
    if (FindTool(tool).empty()) {
      reason = std::string(tool) + " is not installed";
      return false;
    }
  }
  if (AdminGroup().empty()) {
    reason = "group " + std::to_string(getgid()) +
             " of the user running the tests has no name, so a private print scheduler "
             "cannot let that user add printers";
    return false;
  }
  return true;
}

bool StartPrivateCupsd(PrivateCupsd& cupsd, std::string& reason) {
  if (!CupsdInstalled(reason)) return false;
  cupsd.Dir = MakeSchedulerDir();
  if (cupsd.Dir.empty()) {
    reason = "no temporary directory";
    return false;
  }
  cupsd.Socket = cupsd.Dir + "/cups.sock";
  const std::string& d = cupsd.Dir;
  for (const char* sub : {"/spool", "/cache", "/state", "/log", "/tmp"}) MakeDir(d + sub);
  // The umask may have narrowed the modes at creation, so they are set again.
  for (const char* sub : {"/spool", "/cache", "/state", "/log"}) chmod((d + sub).c_str(), 0755);
  chmod((d + "/tmp").c_str(), 01777);  // the filters write their temporary files here
  WriteFile(d + "/cupsd.conf", "Listen " + cupsd.Socket +
                                   "\nLogLevel warn\nWebInterface No\nBrowsing No\n"
                                   "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n");
  // FileDevice lets a queue print to a file: URI, as AddQueue's queues do.
  WriteFile(d + "/cups-files.conf",
            "ServerRoot " + d + "\nRequestRoot " + d + "/spool\nTempDir " + d +
                "/tmp\nCacheDir " + d + "/cache\nStateDir " + d + "/state\nErrorLog " + d +
                "/log/error_log\nAccessLog " + d + "/log/access_log\nPageLog " + d +
                "/log/page_log\nPrintcap " + d + "/printcap\nFileDevice Yes\nSystemGroup " +
                AdminGroup() + "\n");
  // From here on a failure has to go through StopPrivateCupsd, which puts the variables back.
  PointClientAt(cupsd);

  std::string daemon = FindTool("cupsd");
  std::string conf = d + "/cupsd.conf", files = d + "/cups-files.conf", out = d + "/log/cupsd.out";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  // -f keeps the daemon in the foreground, so Pid stays the process to wait for and signal.
  const char* args[] = {daemon.c_str(), "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr};
  int spawned = posix_spawn(&cupsd.Pid, daemon.c_str(), &actions, nullptr,
                            const_cast<char* const*>(args), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    cupsd.Pid = -1;
    reason = "cupsd could not be started";
    StopPrivateCupsd(cupsd);
    return false;
  }
  for (int waited = 0; waited < 10000; waited += 10) {
    if (SocketAnswers(cupsd.Socket)) return true;
    int status = 0;
    if (waitpid(cupsd.Pid, &status, WNOHANG) == cupsd.Pid) {
      // waitpid has collected the child, so its number may be reused and must not be signalled.
      // The log is read before the stop deletes it.
      cupsd.Pid = -1;
      reason = "cupsd ended at start: " + ReadWholeFile(out);
      StopPrivateCupsd(cupsd);
      return false;
    }
    SleepMs(10);
  }
  reason = "cupsd did not answer on its socket";
  StopPrivateCupsd(cupsd);
  return false;
}

// Also fits a scheduler that is half started, absent or already stopped, since each step is
// skipped when it has nothing to undo.
void StopPrivateCupsd(PrivateCupsd& cupsd) {
  // The test matters: kill with -1 would signal every process this user may signal.
  if (cupsd.Pid > 0) {
    kill(cupsd.Pid, SIGTERM);
    int status = 0;
    bool ended = false;
    for (int waited = 0; waited < 5000 && !ended; waited += 10) {
      ended = waitpid(cupsd.Pid, &status, WNOHANG) == cupsd.Pid;
      if (!ended) SleepMs(10);
    }
    // SIGTERM gets about 5 seconds, 500 polls of 10 ms, before SIGKILL; then the wait can block.
    if (!ended) {
      kill(cupsd.Pid, SIGKILL);
      waitpid(cupsd.Pid, &status, 0);
    }
    cupsd.Pid = -1;
  }
  RestoreEnvironment();
  if (!cupsd.Dir.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(cupsd.Dir, ignored);
    cupsd.Dir.clear();
  }
}

void UseAbsentCupsd(PrivateCupsd& cupsd) {
  cupsd.Dir = MakeSchedulerDir();
  cupsd.Socket = cupsd.Dir + "/cups.sock";
  cupsd.Pid = -1;
  PointClientAt(cupsd);
}

bool AddQueue(const PrivateCupsd& cupsd, const std::string& name, QueueKind kind,
              const std::string& outputFile, std::string& reason) {
  std::string ppd = cupsd.Dir + "/" + name + ".ppd";
  if (!WriteFile(ppd, PpdText(kind))) {
    reason = "cannot write " + ppd;
    return false;
  }
  return RunTool({"lpadmin", "-p", name, "-E", "-v", "file://" + outputFile, "-P", ppd}, reason) ==
         0;
}

bool SetDefaultQueue(const std::string& name, std::string& reason) {
  return RunTool({"lpadmin", "-d", name}, reason) == 0;
}

bool SetQueueAccepting(const std::string& name, bool accepting, std::string& reason) {
  return RunTool({accepting ? "cupsaccept" : "cupsreject", name}, reason) == 0;
}

// Pending, held and processing jobs come before IPP_JSTATE_STOPPED, so a held job waits out the
// timeout. No jobs at all counts as ended, so submit before waiting; a failed request is tried
// again.
bool WaitForJobs(double timeoutSeconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  while (std::chrono::steady_clock::now() < deadline) {
    cups_job_t* jobs = nullptr;
    int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    bool allEnded = count >= 0;
    for (int i = 0; i < count; ++i)
      if (jobs[i].state < IPP_JSTATE_STOPPED) allEnded = false;
    cupsFreeJobs(count, jobs);
    if (allEnded) return true;
    SleepMs(20);
  }
  return false;
}

int JobCount() {
  cups_job_t* jobs = nullptr;
  // Null and 0 ask for the jobs of every queue and user, finished ones included; a failed request
  // gives a negative count.
  int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
  cupsFreeJobs(count, jobs);
  return count;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}
