// Making and recognising the names of the program's files.
#include "store/files/file_names.h"

#include <sys/random.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>

namespace {
// Builds the paths of journals and of the images a save writes, and recognises such image names
// again. ClubStem flattens the current directory into one name, which keeps the files of different
// directories apart inside the shared StateFolder. ImageFolder and ImageBase answer for the same
// place, ImageName adds the ending and PathIn joins folder and name. IsImageName must accept
// whatever ImageName makes, so the two change together.
constexpr std::size_t RandomLength = 6;
// RandomLetters draws from this set and IsImageName checks against it. Its 36 characters match the
// 36 written out in RandomLetters.
constexpr char Alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
// A stem longer than this keeps its end and a hash of the whole, so that a
// journal's name and its images' stay within a file name's 255 bytes.
constexpr std::size_t LongestStem = 200;

// Six letters and digits, random where the system gives randomness.
std::string RandomLetters(int attempt) {
  std::uint64_t bits = 0;
  if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits))
    bits = static_cast<std::uint64_t>(getpid()) * 1000003u + static_cast<std::uint64_t>(attempt);
  std::string letters;
  // Takes base-36 digits from the low end: bits of 37 gives "bbaaaa".
  for (std::size_t i = 0; i < RandomLength; ++i, bits /= 36) letters += Alphabet[bits % 36];
  return letters;
}

bool KeptAsItIs(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         c == '.' || c == '_' || c == '-';
}

std::string Hex(std::uint64_t value, int digits) {
  static const char Digits[] = "0123456789ABCDEF";
  std::string text(static_cast<std::size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, value >>= 4) text[static_cast<std::size_t>(i)] = Digits[value & 15];
  return text;
}
}  // namespace

std::string StateFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  // Only an absolute path is taken; an unset, empty or relative one falls through to HOME, and
  // then to an empty result that callers must check.
  if (state != nullptr && state[0] == '/') return std::string(state) + "/parvanta";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/state/parvanta";
  return {};
}

// Bytes outside the plain set become % and two hex digits, so /a b gives "%2Fa%20b". As % itself
// is escaped too, two different paths cannot share an unshortened stem.
std::string ClubStem() {
  char here[PATH_MAX];
  if (getcwd(here, sizeof here) == nullptr) return {};
  std::string stem;
  std::uint64_t hash = 14695981039346656037u;  // FNV-1a of the whole path
  for (const char* c = here; *c != '\0'; ++c) {
    const auto byte = static_cast<unsigned char>(*c);
    hash = (hash ^ byte) * 1099511628211u;
    if (KeptAsItIs(byte)) {
      stem += *c;
    } else {
      stem += '%';
      stem += Hex(byte, 2);
    }
  }
  // 16 hash digits and the last 184 characters make exactly 200. The hash tells apart long paths
  // that end alike.
  if (stem.size() > LongestStem) stem = Hex(hash, 16) + stem.substr(stem.size() - (LongestStem - 16));
  return stem;
}

std::string StateJournalPath() {
  std::string folder = StateFolder(), stem = ClubStem();
  if (folder.empty() || stem.empty()) return {};
  return folder + "/" + stem + ".jnl";
}

std::string SetAsideName(const std::string& journal, int n) {
  return journal + "." + std::to_string(n);
}

std::string ImageFolder(ImagePlace place, const std::string& dataPath) {
  switch (place) {
    case ImagePlace::Club: return ".";
    case ImagePlace::Target: return DirectoryOf(dataPath);
    case ImagePlace::State: break;
  }
  return StateFolder();
}

std::string ImageBase(ImagePlace place, int list, const std::string& dataPath) {
  switch (place) {
    case ImagePlace::Club: return DataFileNames[list];
    case ImagePlace::Target: return BaseNameOf(dataPath);
    case ImagePlace::State: break;
  }
  return ClubStem() + "." + DataFileNames[list];
}

std::string ImageName(const std::string& base, int attempt) {
  return base + (attempt == 0 ? ".tmp" : ".tmp-" + RandomLetters(attempt));
}

bool IsImageName(std::string_view entry, std::string_view base) {
  if (entry.substr(0, base.size()) != base) return false;
  entry.remove_prefix(base.size());
  if (entry == ".tmp") return true;
  // After the base, ".tmp-ab12cd" is 5 + 6 characters and passes; ".tmp-AB12CD" fails, as capitals
  // are not in Alphabet.
  if (entry.substr(0, 5) != ".tmp-" || entry.size() != 5 + RandomLength) return false;
  return entry.substr(5).find_first_not_of(Alphabet) == std::string_view::npos;
}

std::string PathIn(const std::string& folder, const std::string& name) {
  return folder == "." ? name : folder + "/" + name;
}

std::string DataFileList(const bool (&files)[3]) {
  std::string list;
  // Counts the names still to come: with three files it is 2 after the first, giving a comma, 1
  // after the second, giving " and ", and 0 after the last.
  int left = files[0] + files[1] + files[2];
  for (int i = 0; i < 3; ++i) {
    if (!files[i]) continue;
    list += DataFileNames[i];
    --left;
    if (left > 0) list += left > 1 ? ", " : " and ";
  }
  return list;
}

std::string DirectoryOf(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
