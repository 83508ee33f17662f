// Copying a file's bytes over another's, a block at a time.
#include "store/files/copy_over.h"

#include <unistd.h>

#include <cerrno>

#include "store/files/file_layer.h"

bool ReadAllAt(int fd, std::uint8_t* bytes, std::size_t size, off_t offset) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t got = ::pread(fd, bytes + done, size - done, offset + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got == 0) errno = EIO;  // shorter than it said
      return false;
    }
    done += static_cast<std::size_t>(got);
  }
  return true;
}

bool CopyOver(int from, int to, std::uint64_t length) {
  static std::uint8_t block[64 * 1024];
  for (std::uint64_t at = 0; at < length;) {
    const std::size_t size =
        length - at < sizeof block ? static_cast<std::size_t>(length - at) : sizeof block;
    if (!ReadAllAt(from, block, size, static_cast<off_t>(at)) ||
        !LayerWriteAllAt(to, block, size, static_cast<off_t>(at)))
      return false;
    at += size;
  }
  // A failed sync is never retried: the kernel may have dropped the pages.
  return LayerTruncate(to, static_cast<off_t>(length)) == 0 && LayerFsync(to) == 0;
}
