// One Parvanta per set of data files: open file description locks (fcntl
// F_OFD_SETLK) for writing on each data file. They belong to the
// descriptor, not the process, so no other descriptor of the same file that
// this process opens and closes ever lets them go.
#include "store/files/club_lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "store/files/file_names.h"
#include "store/files/link_target.h"

namespace {
std::vector<int> LockFds;  // held until the process ends

struct flock WholeFile(short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  return lock;  // from offset 0 to the end, however it grows
}

// The type of lock another descriptor holds that a write lock on fd would
// meet: F_WRLCK (a session's), F_RDLCK (a reader's), or F_UNLCK for none.
short LockMet(int fd) {
  struct flock lock = WholeFile(F_WRLCK);
  if (fcntl(fd, F_OFD_GETLK, &lock) != 0) return F_UNLCK;
  return lock.l_type;
}

// Another process with a descriptor open on the file: the lock's owner, as
// far as this user may look.
long HolderOf(const struct stat& file) {
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return -1;
  long holder = -1;
  while (holder < 0) {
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
  return fstat(fd, &file) == 0 ? HolderOf(file) : -1;
}

// The data file name opened as it is used (its links followed as the
// kernel allows), or -1 when it is not a regular file that opens so.
int OpenDataFile(const char* name, int access) {
  std::string path, refused;
  if (FollowLinks(name, path, refused) != 0) return -1;
  struct stat info {};
  // Checked before the open: opening a FIFO or a device may block or act.
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  int fd = ::open(name, access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0 && (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Whether the process works in the current directory: a second Parvanta
// here rather than one elsewhere that reaches these files by other names.
bool WorksHere(long pid) {
  struct stat there {}, here {};
  const std::string cwd = "/proc/" + std::to_string(pid) + "/cwd";
  return stat(cwd.c_str(), &there) == 0 && stat(".", &here) == 0 && there.st_dev == here.st_dev &&
         there.st_ino == here.st_ino;
}

std::string AlreadyRunning(const char* name, bool linked, long holder) {
  const bool here = holder > 0 ? WorksHere(holder) : !linked;
  std::string message = std::string("parvanta: already running ") +
                        (here ? std::string("in this directory") : std::string("on ") + name);
  if (holder > 0) message += " (process " + std::to_string(holder) + ")";
  // Looking needs no lock: the way to do it beside the running one.
  return message +
         "; only one Parvanta may use its data files at a time.\n"
         "parvanta: to look at them meanwhile without changing them: parvanta --read-only";
}

// Whether this process holds the lock of the file open on fd already.
bool LockedHere(int fd) {
  struct stat file {}, locked {};
  if (fstat(fd, &file) != 0) return false;
  for (int held : LockFds)
    if (fstat(held, &locked) == 0 && locked.st_dev == file.st_dev && locked.st_ino == file.st_ino)
      return true;
  return false;
}

bool IsLink(const char* name) {
  struct stat info {};
  return lstat(name, &info) == 0 && S_ISLNK(info.st_mode);
}
}  // namespace

bool LockClubFiles(std::string& message) {
  message.clear();
  for (const char* name : DataFileNames) {
    int fd = OpenDataFile(name, O_RDWR);
    if (fd < 0) continue;  // the loading says what is wrong
    if (LockedHere(fd)) {
      ::close(fd);
      continue;
    }
    struct flock lock = WholeFile(F_WRLCK);
    if (fcntl(fd, F_OFD_SETLK, &lock) == 0 || LockMet(fd) != F_WRLCK) {
      // Ours now, or met only by a reader's lock, or a file system without
      // locks, which then has none at all.
      LockFds.push_back(fd);
      continue;
    }
    message = AlreadyRunning(name, IsLink(name), HolderOf(fd));
    ::close(fd);
    ReleaseClubLocks();
    return false;
  }
  return true;
}

long DataDirectoryHolder() {
  for (const char* name : DataFileNames) {
    int fd = OpenDataFile(name, O_RDONLY);
    if (fd < 0) continue;
    long holder = LockMet(fd) == F_WRLCK ? HolderOf(fd) : 0;
    ::close(fd);
    if (holder != 0) return holder;
  }
  return 0;
}

void LockNewDataFile(int fd) {
  struct flock lock = WholeFile(F_WRLCK);
  fcntl(fd, F_OFD_SETLK, &lock);
}

void ReleaseClubLocks() {
  for (int fd : LockFds) ::close(fd);
  LockFds.clear();
}
