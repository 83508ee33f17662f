// Saving one data file: through a temporary file renamed over it, or in
// place where a new file could not keep it as it is.
#include "store/files/save_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "store/files/directory_lock.h"
#include "store/files/file_layer.h"
#include "store/files/journal.h"
#include "store/files/journal_base.h"
#include "store/files/rewrite_image.h"
#include "store/files/temp_file.h"

namespace {
int Errno() { return errno != 0 ? errno : EIO; }

// The directory refuses a new file or a rename there, though the file
// itself may still be writable.
bool Refused(int error) { return error == EACCES || error == EPERM; }

// A rename that cannot replace this name (it is a mount point of its own,
// or on another mount) while the file itself may still be rewritten.
bool CannotReplace(int error) { return Refused(error) || error == EBUSY || error == EXDEV; }

// The file system reserves no blocks ahead; the rewrite goes on without.
bool AllocationUnsupported(int error) { return error == EOPNOTSUPP || error == ENOSYS; }

// A rewrite in place that failed: the image stays for the next start only
// when the file was touched (it is then neither old nor new).
FileSaveResult RewriteFailed(const std::string& kept, int error, bool touched) {
  if (!kept.empty() && !touched) DropRewriteImage(kept);
  return {error, touched};
}

// Write, truncate, sync through the held descriptor. The blocks are
// reserved first, so a full disk usually refuses before a byte changes, and
// the whole new image is kept where it survives a crash (rewrite_image.h)
// before the first byte of the file is.
FileSaveResult RewriteInPlace(HeldFile& file, const FileImage& image) {
  const int fd = file.Fd;
  const auto length = static_cast<off_t>(image.Bytes);
  if (length > 0 && LayerAllocate(fd, length) != 0 && !AllocationUnsupported(errno))
    return {Errno(), false};
  const std::string kept = RewriteImagePath(file.Name);
  if (!kept.empty())
    if (int error = KeepRewriteImage(kept, fd, image); error != 0) return {error, false};
  std::uint64_t written = 0;
  if (!image.Write(fd, written)) return RewriteFailed(kept, Errno(), written > 0);
  // Written over the old bytes first and cut to length after, so the old
  // blocks are reused rather than freed and taken anew.
  if (LayerTruncate(fd, length) != 0) return RewriteFailed(kept, Errno(), written > 0);
  if (LayerFsync(fd) != 0) return RewriteFailed(kept, Errno(), true);
  if (!kept.empty()) DropRewriteImage(kept);
  return {};
}

bool NoSpace(int error) { return error == ENOSPC || error == EDQUOT; }

// While the journal holds changes the file as loaded is copied first; a
// disk that has no room for both the copy and the rewrite takes the
// rewrite alone, and the journal then no longer replays over the file.
FileSaveResult NotedRewriteInPlace(HeldFile& file, const FileImage& image) {
  bool made = false;
  bool based = KeepJournalBaseCopy(file.Path, file.Fd, JournalHoldsChanges(), made);
  FileSaveResult result = RewriteInPlace(file, image);
  if (result.Code != 0 && !result.Incomplete && made) {
    DropJournalBase(file.Path);
    based = false;
    if (NoSpace(result.Code)) result = RewriteInPlace(file, image);
  }
  if ((result.Code == 0 || result.Incomplete) && !based) NoteReplacedWithoutBase();
  return result;
}

struct Replacement {
  FileSaveResult Result;
  bool InPlaceInstead = false;  // nothing changed; the file may be rewritten in place
};

// Leaves no temporary file behind a failed save.
Replacement Abandon(int fd, const std::string& temp, int error, bool inPlaceInstead = false) {
  ::close(fd);
  LayerUnlink(temp.c_str());
  return {{error, false}, inPlaceInstead};
}

// The owner and mode of the file replaced; a new file that cannot take them
// gives way to an in-place rewrite.
bool TakeOverAttributes(int fd, const struct stat* old) {
  mode_t mode;
  if (old != nullptr) {
    struct stat now {};
    if (::fstat(fd, &now) != 0) return false;
    if ((now.st_uid != old->st_uid || now.st_gid != old->st_gid) &&
        LayerChown(fd, old->st_uid, old->st_gid) != 0)
      return false;
    mode = old->st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  return LayerChmod(fd, mode) == 0;
}

Replacement ReplaceThroughTemp(HeldFile& file, const struct stat* old, const FileImage& image) {
  std::string temp;
  int fd = CreateTempBeside(file.Path, temp);
  if (fd < 0) {
    int error = Errno();
    return {{error, false}, Refused(error)};
  }
  // A second Parvanta that reaches the new file through a link is refused
  // as it was for the old one.
  LockNewDataFile(fd);
  if (!TakeOverAttributes(fd, old)) return Abandon(fd, temp, Errno(), true);
  std::uint64_t written = 0;
  if (!image.Write(fd, written)) return Abandon(fd, temp, Errno());
  // A failed fsync is never retried: the kernel may have dropped the pages.
  if (LayerFsync(fd) != 0) return Abandon(fd, temp, Errno());
  // The file as loaded keeps a second name while the journal holds changes.
  bool madeBase = false;
  const bool based = KeepJournalBase(file.Path, JournalHoldsChanges(), madeBase);
  if (LayerRename(temp.c_str(), file.Path.c_str()) != 0) {
    int error = Errno();
    if (madeBase) DropJournalBase(file.Path);
    return Abandon(fd, temp, error, CannotReplace(error));
  }
  if (!based) NoteReplacedWithoutBase();
  if (file.Fd >= 0) LayerClose(file.Fd);  // the old file, synced long ago
  file.Fd = fd;
  return {{.Renamed = true}};
}
}  // namespace

FileSaveResult SaveHeldFile(HeldFile& file, const FileImage& image) {
  struct stat old {};
  if (file.Fd >= 0 && ::fstat(file.Fd, &old) != 0) return {Errno(), false};
  // A second name of the same file would stop being the same file.
  if (file.Fd >= 0 && old.st_nlink > 1) return NotedRewriteInPlace(file, image);
  Replacement replaced = ReplaceThroughTemp(file, file.Fd >= 0 ? &old : nullptr, image);
  if (replaced.InPlaceInstead && file.Fd >= 0) return NotedRewriteInPlace(file, image);
  return replaced.Result;
}

void SyncRenamesOf(HeldFile* const* renamed, int count) {
  for (int i = 0; i < count; ++i) {
    struct stat folder {};
    const bool known = renamed[i]->DirFd >= 0 && ::fstat(renamed[i]->DirFd, &folder) == 0;
    bool synced = false;
    for (int j = 0; j < i && known && !synced; ++j) {
      struct stat earlier {};
      synced = renamed[j]->DirFd >= 0 && ::fstat(renamed[j]->DirFd, &earlier) == 0 &&
               earlier.st_dev == folder.st_dev && earlier.st_ino == folder.st_ino;
    }
    if (!synced) LayerSyncDirectory(renamed[i]->DirFd, renamed[i]->Fd);
  }
}
