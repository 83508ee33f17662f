// The thin layer every data-file access goes through: POSIX calls with EINTR
// retried and whole-buffer writes, plus faults that tests inject by operation
// and call number (the k-th write fails, writes short, is interrupted; an
// fsync, rename or truncate fails) so lost-data cases are tested without a
// full disk, and a hook that sees every call (a test may kill the process
// there).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

enum class FileOp {
  Open,
  Create,
  Read,
  Write,
  Fsync,
  Close,
  Rename,
  Truncate,       // ftruncate
  Allocate,       // fallocate
  Attributes,     // fchmod, fchown
  SyncDirectory,  // fsync of a directory, or syncfs in its place
  Unlink,
  Link,  // a second name
  Count
};

// Each returns what its system call returns (a descriptor, a byte count, 0 or
// -1 with errno set). An interrupted call is retried (unless the stop check
// says the program is to end); it never reports EINTR otherwise.
// With O_CREAT in flags the call counts as FileOp::Create, else as Open.
int LayerOpen(const char* path, int flags, mode_t mode = 0);
// Reads up to size bytes; 0 at the end of the file.
ssize_t LayerRead(int fd, void* buffer, std::size_t size);
// Writes all of size bytes at offset, going on after short writes. Returns
// false with errno set when a write fails or writes nothing (errno ENOSPC
// then). written, when given, receives the bytes put before a failure.
bool LayerWriteAllAt(int fd, const void* buffer, std::size_t size, off_t offset,
                     std::size_t* written = nullptr);
int LayerFsync(int fd);
// Starts writing fd's data to the disk without waiting for it, so that the
// syncs of several files that follow overlap; it makes nothing durable.
void LayerStartWriteback(int fd);
int LayerClose(int fd);
int LayerRename(const char* from, const char* to);
// Gives from the name to only where no file holds it (EEXIST otherwise):
// a rename that never replaces, or on a file system without one, a second
// name and then the first removed.
int LayerRenameNoReplace(const char* from, const char* to);
int LayerTruncate(int fd, off_t length);
// Reserves the blocks of the first length bytes without changing the size.
int LayerAllocate(int fd, off_t length);
int LayerChmod(int fd, mode_t mode);
int LayerChown(int fd, uid_t owner, gid_t group);
// Makes a rename in a directory durable: fsync of dirFd, or (dirFd < 0: no
// readable descriptor of the directory) syncfs of the file system that holds
// fileFd.
int LayerSyncDirectory(int dirFd, int fileFd);
// The same for the folder that holds path (a name made, changed or removed
// there), opened for the sync.
int LayerSyncFolderOf(const std::string& path, int fileFd);
int LayerUnlink(const char* path);
// Gives the file at from the second name to (never replacing a file there).
int LayerLink(const char* from, const char* to);

// The system's error number after a call failed, EIO where it set none.
int LayerError();

// Injected faults. call counts the raw system calls of op from 1 since the
// last ResetFileFaults, retries included.
//   error > 0:    that call fails with errno = error (EINTR: retried once).
//   error == 0:   a write or read that moves only shortBytes bytes.
void InjectFault(FileOp op, int call, int error, std::size_t shortBytes = 0);
void ResetFileFaults();  // no faults, no hook, every counter back to 0
int FileCalls(FileOp op);  // raw calls of op since ResetFileFaults

// Called before every raw call with its number among the calls of all
// operations since ResetFileFaults (from 1).
using FileCallHook = void (*)(FileOp op, int call);
void SetFileCallHook(FileCallHook hook);

// Asked before every read and after every interrupted call: true means the
// program is to end, and the call fails with EINTR instead of going on. A
// stop signal during loading is so honoured at once. Not reset by
// ResetFileFaults.
using FileStopCheck = bool (*)();
void SetFileStopCheck(FileStopCheck check);

// What a call that succeeded changed, for a test's model of what a crash
// would leave on disk: every create, write, truncate, sync, rename, link and
// unlink, with its bytes.
struct FileChange {
  FileOp Op;
  int Fd = -1;                 // the file created, written, cut or synced; for
                               // SyncDirectory the directory, -1 for syncfs
  const char* Path = nullptr;  // Create and Unlink: the name; Rename, Link: the old name
  const char* To = nullptr;    // Rename, Link: the new name
  const void* Bytes = nullptr;  // Write: the bytes put, at Offset
  std::size_t Size = 0;
  off_t Offset = 0;            // Write: where; Truncate: the new length
};
using FileChangeHook = void (*)(const FileChange& change);
// Not reset by ResetFileFaults; nullptr removes it.
void SetFileChangeHook(FileChangeHook hook);

// Bytes a save hands to one write call (tests lower it so a save spans many
// writes).
extern std::size_t WriteBlockBytes;
