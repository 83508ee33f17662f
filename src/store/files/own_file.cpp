// Telling the program's own files from anything else at their names.
#include "store/files/own_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "store/files/file_layer.h"

namespace {
bool Ours(const struct stat& info) {
  return S_ISREG(info.st_mode) && info.st_uid == geteuid() && info.st_nlink == 1 &&
         (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
}  // namespace

OwnFile OpenOwnFile(const std::string& path, int flags, int& fd) {
  fd = -1;
  // Looked at before the open: opening a device or a FIFO may act on it.
  struct stat named {};
  if (::lstat(path.c_str(), &named) != 0) return errno == ENOENT ? OwnFile::Missing : OwnFile::Foreign;
  if (!Ours(named)) return OwnFile::Foreign;
  fd = LayerOpen(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return errno == ENOENT ? OwnFile::Missing : OwnFile::Foreign;
  // What was swapped in since the look is caught on the open file.
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !Ours(opened) || !SameFile(named, opened)) {
    ::close(fd);
    fd = -1;
    return OwnFile::Foreign;
  }
  return OwnFile::Opened;
}

OwnFile RemoveOwnFile(const std::string& path) {
  int fd = -1;
  OwnFile found = OpenOwnFile(path, O_RDONLY, fd);
  if (found != OwnFile::Opened) return found;
  struct stat opened {}, named {};
  // Still the file checked: only then does its name go.
  if (::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && SameFile(opened, named))
    LayerUnlink(path.c_str());
  ::close(fd);
  return OwnFile::Opened;
}

int CreateOwnFile(const std::string& path) {
  return LayerOpen(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY, 0600);
}

bool MakeOwnFolder(const std::string& path) {
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    std::string folder = path.substr(0, slash);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return false;
  if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid() || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    errno = EACCES;
    return false;
  }
  return true;
}
