// Keeping a new image safe while its file is rewritten in place, and mending
// a file whose rewrite a crash cut short.
#include "store/files/rewrite_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "store/files/byte_fields.h"
#include "store/files/copy_over.h"
#include "store/files/data_file_names.h"
#include "store/files/file_layer.h"
#include "store/files/journal_place.h"
#include "store/files/link_target.h"

namespace {
constexpr char Magic[8] = {'P', 'V', 'I', 'M', 'A', 'G', 'E', '1'};
constexpr const char* Suffix = ".img";

// Blocks of an image read back or copied.
std::uint8_t Block[64 * 1024];

int Errno() { return errno != 0 ? errno : EIO; }

// "plr" of "golf.plr".
std::string Extension(const char* name) {
  const char* dot = std::strrchr(name, '.');
  return dot != nullptr ? dot + 1 : name;
}

// A journal's path without its ".jnl": the stem the images share.
std::string Stem(const std::string& journal) {
  std::size_t dot = journal.rfind('.');
  std::size_t slash = journal.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return journal;
  return journal.substr(0, dot);
}

std::string ImageBeside(const std::string& journal, const char* name) {
  return Stem(journal) + "." + Extension(name) + Suffix;
}

// Calls step(offset, size) for each block of the first length bytes, in
// order; false as soon as a step is.
template <typename Step>
bool EachBlock(std::uint64_t length, Step step) {
  for (std::uint64_t at = 0; at < length;) {
    const std::size_t size =
        length - at < sizeof Block ? static_cast<std::size_t>(length - at) : sizeof Block;
    if (!step(static_cast<off_t>(at), size)) return false;
    at += size;
  }
  return true;
}

// The CRC-32 of the first length bytes of fd; false with errno set.
bool CrcOf(int fd, std::uint64_t length, std::uint32_t& crc) {
  crc = 0;
  return EachBlock(length, [&](off_t at, std::size_t size) {
    if (!ReadAllAt(fd, Block, size, at)) return false;
    crc = Crc32(Block, size, crc);
    return true;
  });
}

// Abandons an image being made: no file is left at path.
int Abandon(int fd, int dirFd, const std::string& path, int error) {
  ::close(fd);
  if (dirFd >= 0) ::close(dirFd);
  LayerUnlink(path.c_str());
  return error;
}

// What an image file found at start holds.
struct FoundImage {
  bool Whole = false;
  std::uint64_t Device = 0, Inode = 0, Length = 0;
};

FoundImage Examine(int fd) {
  FoundImage found;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || info.st_size < static_cast<off_t>(RewriteTrailerBytes)) return found;
  std::uint8_t trailer[RewriteTrailerBytes];
  std::uint64_t length = static_cast<std::uint64_t>(info.st_size) - RewriteTrailerBytes;
  if (!ReadAllAt(fd, trailer, sizeof trailer, static_cast<off_t>(length))) return found;
  if (std::memcmp(trailer, Magic, sizeof Magic) != 0 ||
      GetLittleEndian(trailer + 24, 8) != length ||
      GetLittleEndian(trailer + 36, 4) != Crc32(trailer, 36))
    return found;
  std::uint32_t crc = 0;
  if (!CrcOf(fd, length, crc) || crc != GetLittleEndian(trailer + 32, 4)) return found;
  found = {true, GetLittleEndian(trailer + 8, 8), GetLittleEndian(trailer + 16, 8), length};
  return found;
}

// Whether the first length bytes of a and b agree, and b is that long.
bool SameBytes(int image, int file, std::uint64_t length) {
  struct stat info {};
  if (::fstat(file, &info) != 0 || static_cast<std::uint64_t>(info.st_size) != length) return false;
  static std::uint8_t Other[sizeof Block];
  return EachBlock(length, [&](off_t at, std::size_t size) {
    return ReadAllAt(image, Block, size, at) && ReadAllAt(file, Other, size, at) &&
           std::memcmp(Block, Other, size) == 0;
  });
}

// Mends name from the image at imagePath, if there is one.
bool MendFrom(const std::string& imagePath, const char* name, StoreFailure& failure, LoadNote note) {
  // Only looked for: the usual start finds none, and that is no file call.
  int image = ::open(imagePath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (image < 0) return true;  // none there (anything else: nothing to take from it)
  FoundImage found = Examine(image);
  std::string path;
  int file = -1;
  struct stat info {};
  if (found.Whole && FollowLinks(name, path) == 0 && ::stat(path.c_str(), &info) == 0 &&
      S_ISREG(info.st_mode) && static_cast<std::uint64_t>(info.st_dev) == found.Device &&
      static_cast<std::uint64_t>(info.st_ino) == found.Inode)
    file = LayerOpen(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (file >= 0 && !SameBytes(image, file, found.Length)) {
    if (!CopyOver(image, file, found.Length)) {
      int error = Errno();
      ::close(file);
      ::close(image);
      return SetStoreFailure(failure, error, "mend", path);
    }
    note("  " + std::string(name) + " mended after an interrupted save");
  }
  if (file >= 0) ::close(file);
  ::close(image);
  LayerUnlink(imagePath.c_str());
  return true;
}
}  // namespace

std::string RewriteImagePath(const char* name) {
  const std::string& journal = JournalPath();
  return journal.empty() ? std::string() : ImageBeside(journal, name);
}

int KeepRewriteImage(const std::string& path, int fileFd, const FileImage& image) {
  struct stat file {};
  if (::fstat(fileFd, &file) != 0) return Errno();
  std::size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const int flags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY;
  int fd = LayerOpen(path.c_str(), flags, 0600);
  if (fd < 0 && errno == EEXIST && LayerUnlink(path.c_str()) == 0)
    fd = LayerOpen(path.c_str(), flags, 0600);
  if (fd < 0) return Errno();
  int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

  std::uint64_t written = 0;
  if (!image.Write(fd, written)) return Abandon(fd, dirFd, path, Errno());
  // The checksum is of the bytes as the file holds them.
  std::uint32_t crc = 0;
  if (!CrcOf(fd, image.Bytes, crc)) return Abandon(fd, dirFd, path, Errno());
  std::uint8_t trailer[RewriteTrailerBytes];
  std::memcpy(trailer, Magic, sizeof Magic);
  PutLittleEndian(trailer + 8, static_cast<std::uint64_t>(file.st_dev), 8);
  PutLittleEndian(trailer + 16, static_cast<std::uint64_t>(file.st_ino), 8);
  PutLittleEndian(trailer + 24, image.Bytes, 8);
  PutLittleEndian(trailer + 32, crc, 4);
  PutLittleEndian(trailer + 36, Crc32(trailer, 36), 4);
  if (!LayerWriteAllAt(fd, trailer, sizeof trailer, static_cast<off_t>(image.Bytes)))
    return Abandon(fd, dirFd, path, Errno());
  // A failed fsync is never retried: the kernel may have dropped the pages.
  if (LayerFsync(fd) != 0) return Abandon(fd, dirFd, path, Errno());
  // The image's name must be on disk too before the file is touched, or a
  // crash could leave a torn file and no image to mend it.
  if (LayerSyncDirectory(dirFd, fd) != 0) return Abandon(fd, dirFd, path, Errno());
  ::close(fd);
  if (dirFd >= 0) ::close(dirFd);
  return 0;
}

void DropRewriteImage(const std::string& path) { LayerUnlink(path.c_str()); }

bool MendInterruptedRewrites(StoreFailure& failure, LoadNote note) {
  failure = StoreFailure{};
  std::string state = StateJournalPath();
  for (const char* name : DataFileNames) {
    if (!MendFrom(ImageBeside(JournalFileName, name), name, failure, note)) return false;
    if (!state.empty() && !MendFrom(ImageBeside(state, name), name, failure, note)) return false;
  }
  return true;
}
