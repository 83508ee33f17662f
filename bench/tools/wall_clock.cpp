// Times one run of a program without a terminal, in the directory given,
// with standard input from IN-FILE and standard output to OUT-FILE
// (/dev/null for both by default). Prints "wall US" (start to exit),
// "peak-kb KB" (its peak resident memory) and "exit CODE".
// Usage: wall_clock [-i IN-FILE] [-o OUT-FILE] DIR PROGRAM [ARG...]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  std::string input = "/dev/null", output = "/dev/null";
  int opt;
  while ((opt = getopt(argc, argv, "+i:o:")) != -1) {
    if (opt == 'i') input = optarg;
    else if (opt == 'o') output = optarg;
    else return 2;
  }
  if (argc - optind < 2) {
    std::fprintf(stderr, "usage: wall_clock [-i IN-FILE] [-o OUT-FILE] DIR PROGRAM [ARG...]\n");
    return 2;
  }
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid < 0) {
    std::perror("fork");
    return 1;
  }
  if (pid == 0) {
    int in = open(input.c_str(), O_RDONLY);
    int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || chdir(argv[optind]) != 0)
      _exit(126);
    execvp(argv[optind + 1], argv + optind + 1);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  auto wall = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - start);
  std::printf("wall %ld\npeak-kb %ld\nexit %d\n", static_cast<long>(wall.count()), usage.ru_maxrss,
              WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  return 0;
}
