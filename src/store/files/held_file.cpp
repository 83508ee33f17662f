// Opening a data file at start: links followed, only regular files taken.
#include "store/files/held_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "store/files/club_lock.h"
#include "store/files/file_layer.h"
#include "store/files/link_target.h"
#include "store/files/read_only.h"

namespace {
// Not a regular file: reported with the error number the system gives an
// open of a socket, and a reason of our own.
constexpr int ErrorNotRegular = ENXIO;
constexpr const char* NotRegular = "not a regular file";

bool FailNotRegular(HeldFile& file, StoreFailure& failure, const struct stat& info) {
  if (S_ISDIR(info.st_mode)) return SetStoreFailure(failure, EISDIR, "open", file.Path);
  return SetStoreFailure(failure, ErrorNotRegular, "open", file.Path, NotRegular);
}

// A file refused for writing that opens for reading: a read-only view
// would show it, and the refusal says so.
bool ReadableAlone(const std::string& path, int error) {
  if (error != EACCES && error != EPERM && error != EROFS) return false;
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace

bool OpenExisting(HeldFile& file, StoreFailure& failure) {
  ReleaseHeld(file);
  std::string refused;
  if (int error = FollowLinks(file.Name, file.Path, refused); error != 0)
    return refused.empty() ? SetStoreFailure(failure, error, "open", file.Path)
                           : SetStoreFailure(failure, error, "open", refused, LinkNotFollowed);
  // The type is checked before the open: opening a device or a FIFO may
  // block or act on the device.
  struct stat info {};
  if (::stat(file.Path.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) return FailNotRegular(file, failure, info);
  } else if (errno != ENOENT) {
    return SetStoreFailure(failure, errno, "open", file.Path);
  } else {
    return true;  // missing
  }
  // Through the name, so that the kernel follows its links by its own rules
  // too; O_NONBLOCK: what was swapped in since the check never blocks the
  // open, and it must be the file looked at.
  const int access = ReadOnlyView ? O_RDONLY : O_RDWR;
  int fd = LayerOpen(file.Name, access | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) return true;
    int error = errno != 0 ? errno : EIO;
    SetStoreFailure(failure, error, "open", file.Path);
    failure.ViewableReadOnly = !ReadOnlyView && ReadableAlone(file.Path, error);
    return false;
  }
  if (::fstat(fd, &info) != 0) {
    int error = errno;
    ::close(fd);
    return SetStoreFailure(failure, error, "open", file.Path);
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return FailNotRegular(file, failure, info);
  }
  struct stat used {};
  if (::stat(file.Path.c_str(), &used) != 0 || used.st_dev != info.st_dev || used.st_ino != info.st_ino) {
    ::close(fd);
    return SetStoreFailure(failure, EAGAIN, "open", file.Path, "changed while it was opened");
  }
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  file.Fd = fd;
  return true;
}

bool CreateMissing(HeldFile& file, StoreFailure& failure) {
  if (file.Fd >= 0) return true;
  int fd = LayerOpen(file.Path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
  if (fd < 0) {
    int error = errno != 0 ? errno : EIO;
    SetStoreFailure(failure, error, "create", file.Path);
    // A directory that takes no new files: a read-only view shows it empty.
    failure.ViewableReadOnly = error == EACCES || error == EPERM || error == EROFS;
    return false;
  }
  LockNewDataFile(fd);
  file.Fd = fd;
  return true;
}

void ReleaseHeld(HeldFile& file) {
  // Nothing was written through these since they were last synced.
  if (file.Fd >= 0) ::close(file.Fd);
  file.Fd = -1;
  file.Path.clear();
}
