// Reading an image back, a block at a time.
#include "store/files/image_bytes.h"

#include <unistd.h>

#include <cerrno>

#include "store/files/byte_fields.h"
#include "store/files/file_layer.h"

namespace {
std::uint8_t Block[64 * 1024];

// Up to sizeof Block bytes at offset; 0 at the end, -1 with errno set.
ssize_t ReadAt(int fd, off_t offset) {
  for (;;) {
    ssize_t got = ::pread(fd, Block, sizeof Block, offset);
    if (got >= 0 || errno != EINTR) return got;
  }
}
}  // namespace

bool TieOf(int fd, FileTieRec& tie) {
  tie = {};
  for (;;) {
    ssize_t got = ReadAt(fd, static_cast<off_t>(tie.Size));
    if (got < 0) return false;
    if (got == 0) return true;
    tie.Crc = Crc32(Block, static_cast<std::size_t>(got), tie.Crc);
    tie.Size += static_cast<std::uint64_t>(got);
  }
}

bool CopyInPlace(int from, int to, std::uint64_t length) {
  for (std::uint64_t at = 0; at < length;) {
    ssize_t got = ReadAt(from, static_cast<off_t>(at));
    if (got <= 0) {
      if (got == 0) errno = EIO;  // shorter than its tie said
      return false;
    }
    std::size_t size = static_cast<std::size_t>(got);
    if (size > length - at) size = static_cast<std::size_t>(length - at);
    if (!LayerWriteAllAt(to, Block, size, static_cast<off_t>(at))) return false;
    at += size;
  }
  // A failed sync is never retried: the kernel may have dropped the pages.
  return LayerTruncate(to, static_cast<off_t>(length)) == 0 && LayerFsync(to) == 0;
}
