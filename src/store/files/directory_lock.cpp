// One Parvanta per set of data files: flock on a descriptor of the current
// directory and of each data file there. A lock lives as long as its
// descriptor, which this process holds until it ends, so it dies with the
// process and leaves nothing on disk. A data file's lock is on the file
// itself, whatever name or link reaches it.
#include "store/files/directory_lock.h"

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

#include "store/files/data_file_names.h"

namespace {
int LockFd = -1;
bool Locked = false;
// The data files' locks; a file saved anew carries its own lock.
int FileLockFds[3] = {-1, -1, -1};

// The process holding a flock on the file (or directory), from /proc/locks
// ("1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"); 0 when not found.
long HolderFromLocks(const struct stat& file) {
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
    if (std::strcmp(kind, "FLOCK") == 0 && inode == file.st_ino && major == major(file.st_dev) &&
        minor == minor(file.st_dev) && pid != getpid())
      holder = pid;
  }
  std::fclose(locks);
  return holder;
}

// Failing that, another process with a descriptor open on the file.
long HolderFromDescriptors(const struct stat& file) {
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
          target.st_dev == file.st_dev && target.st_ino == file.st_ino) {
        holder = pid;
        break;
      }
    }
    closedir(fds);
  }
  closedir(proc);
  return holder;
}

long HolderOf(int fd) {
  struct stat file {};
  if (fstat(fd, &file) != 0) return 0;
  long holder = HolderFromLocks(file);
  return holder != 0 ? holder : HolderFromDescriptors(file);
}

std::string AlreadyRunning(const std::string& where, long holder) {
  std::string message = "parvanta: already running " + where;
  if (holder != 0) message += " (process " + std::to_string(holder) + ")";
  // Looking needs no lock: the way to do it beside the running one.
  return message +
         "; only one Parvanta may use its data files at a time.\n"
         "parvanta: to look at them meanwhile without changing them: parvanta --read-only";
}

// Locks the current directory. A directory that cannot be read (mode 333)
// gives no descriptor to lock; the data files' own locks then stand alone.
bool LockDirectory(std::string& message) {
  int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == EACCES) return true;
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
  message = AlreadyRunning("in this directory", HolderOf(fd));
  ::close(fd);
  return false;
}

// Locks the data file name, if it is a regular file (anything else stops
// the loading later). False when another process holds it.
bool LockDataFile(const char* name, int& lockFd, std::string& message) {
  struct stat info {};
  // Checked before the open: opening a FIFO or a device may block or act.
  if (stat(name, &info) != 0 || !S_ISREG(info.st_mode)) return true;
  int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return true;  // the loading reports what is wrong
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return true;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
    lockFd = fd;
    return true;
  }
  if (errno == EWOULDBLOCK) message = AlreadyRunning(std::string("on ") + name, HolderOf(fd));
  ::close(fd);
  // A file system without locks leaves the directory's lock alone.
  return message.empty();
}

void ReleaseLocks() {
  for (int& fd : FileLockFds) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  if (LockFd >= 0) ::close(LockFd);
  LockFd = -1;
}
}  // namespace

bool LockDataDirectory(std::string& message) {
  if (Locked) return true;
  message.clear();
  if (!LockDirectory(message)) return false;
  for (int i = 0; i < 3; ++i)
    if (!LockDataFile(DataFileNames[i], FileLockFds[i], message)) {
      ReleaseLocks();
      return false;
    }
  Locked = true;
  return true;
}

long DataDirectoryHolder() {
  struct stat info {};
  if (::stat(".", &info) == 0)
    if (long holder = HolderFromLocks(info); holder != 0) return holder;
  for (const char* name : DataFileNames)
    if (::stat(name, &info) == 0 && S_ISREG(info.st_mode))
      if (long holder = HolderFromLocks(info); holder != 0) return holder;
  return 0;
}

void LockNewDataFile(int fd) {
  // Fails only on a file system without locks, which then has none at all.
  flock(fd, LOCK_EX | LOCK_NB);
}
