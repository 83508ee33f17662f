// The thin layer every data-file access goes through: POSIX calls with EINTR
// retried and whole-buffer writes, plus faults that tests inject by operation
// and call number (the k-th write fails, writes short, is interrupted; an
// fsync or rename fails) so lost-data cases are tested without a full disk.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

enum class FileOp { Open, Create, Read, Write, Fsync, Close, Rename, Count };

// Each returns what its system call returns (a descriptor, a byte count, 0 or
// -1 with errno set). An interrupted call is retried; it never reports EINTR.
// With O_CREAT in flags the call counts as FileOp::Create, else as Open.
int LayerOpen(const char* path, int flags, mode_t mode = 0);
// Reads up to size bytes; 0 at the end of the file.
ssize_t LayerRead(int fd, void* buffer, std::size_t size);
// Writes all of size bytes, going on after short writes. Returns false with
// errno set when a write fails or writes nothing (errno ENOSPC then).
bool LayerWriteAll(int fd, const void* buffer, std::size_t size);
int LayerFsync(int fd);
int LayerClose(int fd);
int LayerRename(const char* from, const char* to);

// Injected faults. call counts the raw system calls of op from 1 since the
// last ResetFileFaults, retries included.
//   error > 0:    that call fails with errno = error (EINTR: retried once).
//   error == 0:   a write or read that moves only shortBytes bytes.
void InjectFault(FileOp op, int call, int error, std::size_t shortBytes = 0);
void ResetFileFaults();  // no faults, every counter back to 0
int FileCalls(FileOp op);  // raw calls of op since ResetFileFaults

// Bytes a save hands to one write call (tests lower it so a save spans many
// writes).
extern std::size_t WriteBlockBytes;
