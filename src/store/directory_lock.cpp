// One Parvanta per directory: flock on a descriptor of the current directory.
// The lock lives as long as the descriptor, which this process holds until
// it ends, so it dies with the process and leaves nothing on disk.
#include "store/directory_lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
int LockFd = -1;

// The process holding a flock on the directory, from /proc/locks
// ("1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"); 0 when not found.
long HolderFromLocks(const struct stat& dir) {
  std::FILE* locks = std::fopen("/proc/locks", "re");
  if (locks == nullptr) return 0;
  char line[256];
  long holder = 0;
  while (holder == 0 && std::fgets(line, sizeof line, locks) != nullptr) {
    char kind[16], mode[16], access[16];
    long pid = 0;
    unsigned major = 0, minor = 0;
    unsigned long inode = 0;
    const char* entry = std::strchr(line, ':');
    if (entry == nullptr) continue;
    if (std::sscanf(entry + 1, "%15s %15s %15s %ld %x:%x:%lu", kind, mode, access, &pid, &major,
                    &minor, &inode) != 7)
      continue;
    if (std::strcmp(kind, "FLOCK") == 0 && inode == dir.st_ino && major == major(dir.st_dev) &&
        minor == minor(dir.st_dev) && pid != getpid())
      holder = pid;
  }
  std::fclose(locks);
  return holder;
}

// Failing that, another process with a descriptor open on the directory.
long HolderFromDescriptors(const struct stat& dir) {
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return 0;
  long holder = 0;
  while (holder == 0) {
    dirent* process = readdir(proc);
    if (process == nullptr) break;
    char* end = nullptr;
    long pid = std::strtol(process->d_name, &end, 10);
    if (pid <= 0 || *end != '\0' || pid == getpid()) continue;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%ld/fd", pid);
    DIR* fds = opendir(path);
    if (fds == nullptr) continue;
    while (dirent* fd = readdir(fds)) {
      struct stat target {};
      if (fd->d_name[0] != '.' && fstatat(dirfd(fds), fd->d_name, &target, 0) == 0 &&
          S_ISDIR(target.st_mode) &&
          target.st_dev == dir.st_dev && target.st_ino == dir.st_ino) {
        holder = pid;
        break;
      }
    }
    closedir(fds);
  }
  closedir(proc);
  return holder;
}
}  // namespace

bool LockDataDirectory(std::string& message) {
  if (LockFd >= 0) return true;
  int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    message = std::string("parvanta: cannot open the current directory: ") + std::strerror(errno);
    return false;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
    LockFd = fd;
    return true;
  }
  int error = errno;
  if (error != EWOULDBLOCK) {
    ::close(fd);
    message = std::string("parvanta: cannot lock the current directory: ") + std::strerror(error);
    return false;
  }
  struct stat dir {};
  long holder = 0;
  if (fstat(fd, &dir) == 0) {
    holder = HolderFromLocks(dir);
    if (holder == 0) holder = HolderFromDescriptors(dir);
  }
  ::close(fd);
  message = "parvanta: already running in this directory";
  if (holder != 0) message += " (process " + std::to_string(holder) + ")";
  message += "; only one Parvanta may use its data files at a time.";
  return false;
}
