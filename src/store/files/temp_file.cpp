// Exclusive creation of a save's temporary file.
#include "store/files/temp_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string_view>

#include "store/files/file_layer.h"

namespace {
// Temporary files get the data file's own path plus a suffix, so a later rename stays within one
// directory. CreateTempBeside tries the plain suffix first and random ones after a collision.
// RemoveStaleTemps scans that directory and unlinks what IsTempName recognises, so a change to the
// suffix format must be made in both places.
constexpr int MaxTries = 64;
constexpr std::size_t RandomLength = 6;
constexpr char Alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";

// Six letters and digits, random where the system gives randomness.
std::string RandomLetters(int attempt) {
  std::uint64_t bits = 0;
  // GRND_NONBLOCK fails rather than waits when no randomness is ready; the process id and attempt
  // then still vary the name between tries.
  if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits))
    bits = static_cast<std::uint64_t>(getpid()) * 1000003u + static_cast<std::uint64_t>(attempt);
  std::string letters;
  // Each pass takes the lowest base-36 digit: bits = 37 gives "bbaaaa".
  for (std::size_t i = 0; i < RandomLength; ++i, bits /= 36) letters += Alphabet[bits % 36];
  return letters;
}

// base + ".tmp", or base + ".tmp-" and RandomLength letters of Alphabet.
bool IsTempName(std::string_view entry, std::string_view base) {
  if (entry.substr(0, base.size()) != base) return false;
  entry.remove_prefix(base.size());
  if (entry == ".tmp") return true;
  if (entry.substr(0, 5) != ".tmp-" || entry.size() != 5 + RandomLength) return false;
  return entry.substr(5).find_first_not_of(Alphabet) == std::string_view::npos;
}
}  // namespace

int CreateTempBeside(const std::string& path, std::string& name) {
  for (int attempt = 0; attempt < MaxTries; ++attempt) {
    name = path + (attempt == 0 ? ".tmp" : ".tmp-" + RandomLetters(attempt));
    // O_EXCL: fails on any existing name, a link or a directory included.
    int fd = LayerOpen(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY, 0600);
    // Only a taken name is worth another try; any other error returns at once with errno intact.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

void RemoveStaleTemps(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) {
    struct stat st;
    // The entry itself is examined, not a link's target, so a symbolic link fails S_ISREG.
    if (IsTempName(entry->d_name, base) &&
        fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        st.st_nlink == 1 && st.st_uid == geteuid())
      unlinkat(dirfd(dir), entry->d_name, 0);
  }
  closedir(dir);
}
