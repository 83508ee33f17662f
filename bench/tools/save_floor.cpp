// The floor of the save figure: the plainest save of the three data files
// in a directory, each written whole to a new file beside it, synced and
// renamed over the old one; and the floor of one journal entry, 64 bytes
// appended to an existing file and synced. The bytes are read before the clock runs.
// Prints "write-sync-rename-us N" and "append-sync-us N".
// Usage: save_floor DIR
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

long Micros(Clock::time_point from, Clock::time_point to) {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::microseconds>(to - from).count());
}

bool WriteSynced(const std::string& path, const std::vector<char>& bytes, int flags) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | flags, 0644);
  if (fd < 0) return false;
  bool ok = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
            fsync(fd) == 0;
  return close(fd) == 0 && ok;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: save_floor DIR\n");
    return 2;
  }
  std::string dir = argv[1];
  const char* names[] = {"golf.plr", "golf.crs", "golf.gam"};
  std::vector<std::vector<char>> files;
  for (const char* name : names) {
    std::string path = dir + "/" + name;
    std::vector<char>& bytes = files.emplace_back(std::filesystem::file_size(path));
    std::ifstream(path, std::ios::binary).read(bytes.data(), static_cast<long>(bytes.size()));
  }

  Clock::time_point start = Clock::now();
  for (int i = 0; i < 3; ++i) {
    std::string path = dir + "/" + names[i];
    if (!WriteSynced(path + ".new", files[i], O_EXCL) ||
        rename((path + ".new").c_str(), path.c_str()) != 0) {
      std::perror(path.c_str());
      return 1;
    }
  }
  std::printf("write-sync-rename-us %ld\n", Micros(start, Clock::now()));

  // The journal exists once a session has a change: time the append to it.
  std::string scratch = dir + "/append.floor";
  std::vector<char> entry(64, 'x');
  if (!WriteSynced(scratch, entry, O_EXCL)) {
    std::perror(scratch.c_str());
    return 1;
  }
  start = Clock::now();
  if (!WriteSynced(scratch, entry, O_APPEND)) {
    std::perror(scratch.c_str());
    return 1;
  }
  std::printf("append-sync-us %ld\n", Micros(start, Clock::now()));
  unlink(scratch.c_str());
  return 0;
}
