// The data files' system calls, with EINTR retried and injectable faults.
#include "store/files/file_layer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

// Wraps each system call in a counter, a planned fault and a retry loop, and tells an optional
// hook what a successful call changed. A typical wrapper hands a lambda to Retried, which asks
// NextCall for the call's number and fault before touching the system; reads and writes first ask
// Shortened how many bytes to request. Counters, faults and hooks are globals shared by the
// wrappers, so faults are planned after ResetFileFaults and before the calls they are to hit.
std::size_t WriteBlockBytes = 64 * 1024;

namespace {
// One planned fault, matched on Op and Call. A nonzero Error makes that call fail; with Error 0
// the call does run, but Shortened has cut its size to ShortBytes beforehand.
struct Fault {
  FileOp Op;
  int Call;
  int Error;
  std::size_t ShortBytes;
};

constexpr int MaxFaults = 16;
Fault Faults[MaxFaults];
int FaultCount = 0;
int Calls[static_cast<int>(FileOp::Count)] = {};
int AllCalls = 0;
FileCallHook CallHook = nullptr;
FileStopCheck StopCheck = nullptr;
FileChangeHook ChangeHook = nullptr;

void Changed(const FileChange& change) {
  if (ChangeHook != nullptr) ChangeHook(change);
}

bool StopRequested() { return StopCheck != nullptr && StopCheck(); }

// Counts one raw call of op; returns the fault planned for it, if any.
const Fault* NextCall(FileOp op) {
  // Counted before the hook and the lookup, so a call that fails uses up its number as well. A
  // retry after EINTR gets the next number and no longer matches the same fault.
  int call = ++Calls[static_cast<int>(op)];
  ++AllCalls;
  if (CallHook != nullptr) CallHook(op, AllCalls);
  for (int i = 0; i < FaultCount; ++i)
    if (Faults[i].Op == op && Faults[i].Call == call) return &Faults[i];
  return nullptr;
}

// Runs one raw call of op, or the fault planned in its place; retries EINTR
// unless the program is to end.
template <typename Call>
auto Retried(FileOp op, Call call) -> decltype(call()) {
  for (;;) {
    decltype(call()) result;
    if (const Fault* fault = NextCall(op); fault != nullptr && fault->Error != 0) {
      errno = fault->Error;
      result = -1;
    } else {
      result = call();
    }
    // errno counts only when the result is negative, since a successful call may leave an old
    // value in it. An EINTR injected on write 2 is retried from here as write 3.
    if (result >= 0 || errno != EINTR) return result;
    if (StopRequested()) return result;
  }
}

std::size_t Shortened(FileOp op, std::size_t size) {
  // Peeks at the fault of the call about to be made (NextCall counts it).
  int call = Calls[static_cast<int>(op)] + 1;
  for (int i = 0; i < FaultCount; ++i)
    if (Faults[i].Op == op && Faults[i].Call == call && Faults[i].Error == 0)
      return Faults[i].ShortBytes < size ? Faults[i].ShortBytes : size;
  return size;
}
}  // namespace

int LayerError() { return errno != 0 ? errno : EIO; }

void InjectFault(FileOp op, int call, int error, std::size_t shortBytes) {
  // Once MaxFaults are planned, a further one is dropped without a sign.
  if (FaultCount < MaxFaults) Faults[FaultCount++] = {op, call, error, shortBytes};
}

void ResetFileFaults() {
  FaultCount = 0;
  for (int& count : Calls) count = 0;
  AllCalls = 0;
  CallHook = nullptr;
}

int FileCalls(FileOp op) { return Calls[static_cast<int>(op)]; }

void SetFileCallHook(FileCallHook hook) { CallHook = hook; }

void SetFileStopCheck(FileStopCheck check) { StopCheck = check; }

void SetFileChangeHook(FileChangeHook hook) { ChangeHook = hook; }

int LayerOpen(const char* path, int flags, mode_t mode) {
  FileOp op = (flags & O_CREAT) ? FileOp::Create : FileOp::Open;
  int fd = Retried(op, [&] { return ::open(path, flags | O_CLOEXEC, mode); });
  if (fd >= 0 && op == FileOp::Create) Changed({.Op = op, .Fd = fd, .Path = path});
  return fd;
}

ssize_t LayerRead(int fd, void* buffer, std::size_t size) {
  for (;;) {
    // Asked ahead of the system call too, so a stop ends a long load between two reads even when
    // no call was interrupted.
    if (StopRequested()) {
      errno = EINTR;
      return -1;
    }
    std::size_t asked = Shortened(FileOp::Read, size);
    ssize_t got = Retried(FileOp::Read, [&] { return ::read(fd, buffer, asked); });
    // An injected read of 0 bytes would look like the end of the file; a
    // short read that moves nothing is only a retry.
    if (got != 0 || asked == size) return got;
  }
}

bool LayerWriteAllAt(int fd, const void* buffer, std::size_t size, off_t offset,
                     std::size_t* written) {
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  std::size_t done = 0;
  bool whole = true;
  // Each round asks for what is left, placed by done: of 10 bytes, a first write of 4 is followed
  // by 6 bytes at offset + 4. A size of 0 makes no call and succeeds.
  while (done < size) {
    std::size_t asked = Shortened(FileOp::Write, size - done);
    ssize_t put = Retried(FileOp::Write, [&] {
      return ::pwrite(fd, bytes + done, asked, offset + static_cast<off_t>(done));
    });
    if (put < 0) {
      whole = false;
      break;
    }
    if (put == 0) {
      // No progress and no error: the disk takes nothing more.
      errno = ENOSPC;
      whole = false;
      break;
    }
    Changed({.Op = FileOp::Write, .Fd = fd, .Bytes = bytes + done,
             .Size = static_cast<std::size_t>(put), .Offset = offset + static_cast<off_t>(done)});
    done += static_cast<std::size_t>(put);
  }
  if (written != nullptr) *written = done;
  return whole;
}

int LayerFsync(int fd) {
  int result = Retried(FileOp::Fsync, [&] { return ::fsync(fd); });
  if (result == 0) Changed({.Op = FileOp::Fsync, .Fd = fd});
  return result;
}

// A length of 0 means up to the end of the file. The result is dropped because durability rests on
// LayerFsync; this call is neither counted nor open to faults.
void LayerStartWriteback(int fd) { ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE); }

int LayerClose(int fd) {
  // close is not retried on EINTR: on Linux the descriptor is gone already.
  const Fault* fault = NextCall(FileOp::Close);
  // The descriptor is really closed even when a fault is planned, so the caller must not close it
  // again after a failure.
  int result = ::close(fd);
  if (fault != nullptr && fault->Error != 0) {
    errno = fault->Error;
    return -1;
  }
  return result;
}

int LayerRename(const char* from, const char* to) {
  int result = Retried(FileOp::Rename, [&] { return std::rename(from, to); });
  if (result == 0) Changed({.Op = FileOp::Rename, .Path = from, .To = to});
  return result;
}

int LayerRenameNoReplace(const char* from, const char* to) {
  int result = Retried(FileOp::Rename, [&] {
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
  });
  if (result == 0) {
    Changed({.Op = FileOp::Rename, .Path = from, .To = to});
    return 0;
  }
  // EINVAL is how renameat2 reports a file system without RENAME_NOREPLACE. link refuses an
  // existing name with EEXIST, so nothing is replaced this way either. Between the link and the
  // unlink both names lead to the same file.
  if (errno != EINVAL) return result;
  if (LayerLink(from, to) != 0) return -1;
  return LayerUnlink(from);
}

int LayerTruncate(int fd, off_t length) {
  int result = Retried(FileOp::Truncate, [&] { return ::ftruncate(fd, length); });
  if (result == 0) Changed({.Op = FileOp::Truncate, .Fd = fd, .Offset = length});
  return result;
}

int LayerAllocate(int fd, off_t length) {
  // FALLOC_FL_KEEP_SIZE keeps the length as it was, so blocks reserved past the end never read as
  // zero bytes.
  return Retried(FileOp::Allocate, [&] { return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, length); });
}

int LayerChmod(int fd, mode_t mode) {
  return Retried(FileOp::Attributes, [&] { return ::fchmod(fd, mode); });
}

int LayerChown(int fd, uid_t owner, gid_t group) {
  return Retried(FileOp::Attributes, [&] { return ::fchown(fd, owner, group); });
}

int LayerSyncDirectory(int dirFd, int fileFd) {
  int result = Retried(FileOp::SyncDirectory,
                       [&] { return dirFd >= 0 ? ::fsync(dirFd) : ::syncfs(fileFd); });
  // A file system that cannot sync a directory on its own syncs it whole.
  if (result != 0 && errno == EINVAL && dirFd >= 0) result = ::syncfs(dirFd);
  if (result == 0) Changed({.Op = FileOp::SyncDirectory, .Fd = dirFd});
  return result;
}

int LayerSyncFolderOf(const std::string& path, int fileFd) {
  std::size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  // A folder that cannot be read gives no descriptor. dir is then -1, which turns the sync into
  // syncfs on fileFd, so fileFd must be open on the same file system as the folder. This open and
  // its close bypass the counters.
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  int result = LayerSyncDirectory(dir, fileFd);
  if (dir >= 0) ::close(dir);
  return result;
}

int LayerUnlink(const char* path) {
  int result = Retried(FileOp::Unlink, [&] { return ::unlink(path); });
  if (result == 0) Changed({.Op = FileOp::Unlink, .Path = path});
  return result;
}

int LayerLink(const char* from, const char* to) {
  int result = Retried(FileOp::Link, [&] { return ::link(from, to); });
  if (result == 0) Changed({.Op = FileOp::Link, .Path = from, .To = to});
  return result;
}
