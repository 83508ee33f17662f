// Reading the data files' ties.
#include "store/files/file_tie.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "store/files/byte_fields.h"
#include "store/files/data_file_names.h"
#include "store/files/file_layer.h"

// Computes length and checksum in one pass over a file's bytes, and does so for the three data
// files in turn.
bool TieFile(const char* path, FileTieRec& tie, int& error) {
  tie = {};
  int fd = LayerOpen(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return true;
    error = errno != 0 ? errno : EIO;
    return false;
  }
  std::uint32_t crc = 0;
  static std::uint8_t buffer[1 << 16];
  for (;;) {
    ssize_t got = LayerRead(fd, buffer, sizeof buffer);
    if (got < 0) {
      error = errno != 0 ? errno : EIO;
      ::close(fd);
      return false;
    }
    if (got == 0) break;
    // The running value is passed back in, so short reads do not change the result.
    crc = Crc32(buffer, static_cast<std::size_t>(got), crc);
    tie.Size += static_cast<std::uint64_t>(got);
  }
  ::close(fd);
  tie.Crc = crc;
  return true;
}

bool TieDataFiles(JournalHeaderRec& header, int& error) {
  // Stops at the first file that fails, leaving the earlier ties already filled in.
  for (int i = 0; i < 3; ++i)
    if (!TieFile(DataFileNames[i], header.Files[i], error)) return false;
  return true;
}
