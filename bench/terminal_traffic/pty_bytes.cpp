// Counts the bytes a full-screen program sends to its terminal for each key:
// runs the command on an 80x25 pseudo-terminal, waits until it is quiet,
// then sends each key argument in turn and prints how many bytes came back
// before the next quiet spell. Keys are written with C escapes (\e, \r,
// \xNN). A plain forkpty driver, so nothing between measures itself.
//
// Usage: pty_bytes QUIET-MS KEY... -- COMMAND [ARG...]
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
std::string Unescape(const char* text) {
  std::string bytes;
  for (const char* p = text; *p; ++p) {
    if (*p != '\\' || p[1] == '\0') {
      bytes += *p;
      continue;
    }
    ++p;
    switch (*p) {
      case 'e': bytes += '\033'; break;
      case 'r': bytes += '\r'; break;
      case 'n': bytes += '\n'; break;
      case 'x': {
        char hex[3] = {p[1], p[1] ? p[2] : '\0', '\0'};
        bytes += static_cast<char>(std::strtol(hex, nullptr, 16));
        p += 2;
        break;
      }
      default: bytes += *p;
    }
  }
  return bytes;
}

// With PTY_BYTES_DUMP set, every byte read is also appended to that file.
FILE* Dump = nullptr;

// Reads until quietMs pass without output; returns the bytes read.
long ReadUntilQuiet(int fd, int quietMs) {
  long total = 0;
  char buffer[65536];
  for (;;) {
    struct pollfd wait = {fd, POLLIN, 0};
    if (poll(&wait, 1, quietMs) <= 0) return total;
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) return total;
    total += got;
    if (Dump) std::fwrite(buffer, 1, static_cast<std::size_t>(got), Dump);
  }
}
}  // namespace

int main(int argc, char** argv) {
  int split = 1;
  while (split < argc && std::strcmp(argv[split], "--") != 0) ++split;
  if (argc < 3 || split >= argc - 1) {
    std::fprintf(stderr, "usage: pty_bytes QUIET-MS KEY... -- COMMAND [ARG...]\n");
    return 2;
  }
  int quietMs = std::atoi(argv[1]);
  if (const char* path = std::getenv("PTY_BYTES_DUMP")) Dump = std::fopen(path, "ab");
  struct winsize size = {25, 80, 0, 0};
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) {
    std::perror("forkpty");
    return 1;
  }
  if (pid == 0) {
    execvp(argv[split + 1], argv + split + 1);
    std::perror(argv[split + 1]);
    _exit(127);
  }
  std::printf("start %ld\n", ReadUntilQuiet(master, quietMs * 3));
  for (int i = 2; i < split; ++i) {
    std::string key = Unescape(argv[i]);
    if (write(master, key.data(), key.size()) != static_cast<ssize_t>(key.size())) break;
    if (Dump) std::fprintf(Dump, "\n[%s]\n", argv[i]);
    std::printf("%s %ld\n", argv[i], ReadUntilQuiet(master, quietMs));
  }
  std::fflush(stdout);
  kill(pid, SIGTERM);
  ReadUntilQuiet(master, quietMs);
  waitpid(pid, nullptr, 0);
  return 0;
}
