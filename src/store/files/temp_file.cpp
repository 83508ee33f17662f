// Exclusive creation of a save's temporary file.
#include "store/files/temp_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "store/files/file_layer.h"

namespace {
constexpr int MaxTries = 64;

// Six letters and digits, random where the system gives randomness.
std::string RandomLetters(int attempt) {
  static const char Alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::uint64_t bits = 0;
  if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits))
    bits = static_cast<std::uint64_t>(getpid()) * 1000003u + static_cast<std::uint64_t>(attempt);
  std::string letters;
  for (int i = 0; i < 6; ++i, bits /= 36) letters += Alphabet[bits % 36];
  return letters;
}
}  // namespace

int CreateTempBeside(const std::string& path, std::string& name) {
  for (int attempt = 0; attempt < MaxTries; ++attempt) {
    name = path + (attempt == 0 ? ".tmp" : ".tmp-" + RandomLetters(attempt));
    // O_EXCL: fails on any existing name, a link or a directory included.
    int fd = LayerOpen(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}
