// Keeping the session journal: creating it, appending each change synced,
// taking over one found at start, removing it after a full save.
#include "store/files/journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "store/files/file_layer.h"
#include "store/files/file_tie.h"
#include "store/files/journal_base.h"
#include "store/files/journal_place.h"

namespace {
constexpr std::uint64_t LargestJournal = 64u << 20;

int Fd = -1;
std::uint64_t Length = 0;  // the header and the whole entries on disk
bool HeaderWritten = false;
bool ReplacedWithoutBase = false;  // NoteReplacedWithoutBase since the journal began
JournalFailureNote FailureNote = nullptr;

int Errno() { return errno != 0 ? errno : EIO; }

// What the journal held stays whole: a part of the failed entry is cut off.
// A failed sync is never retried: the kernel may have dropped the pages.
void GiveUp(int error) {
  LayerTruncate(Fd, static_cast<off_t>(Length));
  LayerClose(Fd);
  Fd = -1;
  // JournalPath still names it: a Quit that saves everything removes it.
  if (FailureNote != nullptr) FailureNote(error);
}
}  // namespace

bool StartJournal(int& error) {
  CloseJournal();
  std::string path;
  int fd = CreateJournalFile(path);
  if (fd < 0) {
    error = Errno();
    return false;
  }
  // The name is made durable with the first change, not here: a start
  // waits for no sync before its first screen.
  Fd = fd;
  Length = 0;
  HeaderWritten = false;
  HoldJournalPath(path);
  return true;
}

bool ContinueJournal(const std::string& path, std::uint64_t wholeBytes, int& error) {
  CloseJournal();
  int fd = LayerOpen(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    error = Errno();
    return false;
  }
  flock(fd, LOCK_EX | LOCK_NB);
  struct stat info {};
  if (::fstat(fd, &info) != 0 ||
      (static_cast<std::uint64_t>(info.st_size) != wholeBytes &&
       (LayerTruncate(fd, static_cast<off_t>(wholeBytes)) != 0 || LayerFsync(fd) != 0))) {
    error = Errno();
    LayerClose(fd);
    return false;
  }
  Fd = fd;
  Length = wholeBytes;
  HeaderWritten = true;
  HoldJournalPath(path);
  return true;
}

bool JournalKept() { return Fd >= 0; }

bool JournalHoldsChanges() { return !JournalPath().empty() && HeaderWritten; }

void NoteReplacedWithoutBase() { ReplacedWithoutBase = true; }

bool JournalOffered() { return JournalKept() && !ReplacedWithoutBase; }

void JournalChange(const JournalEntryRec& entry) {
  if (Fd < 0) return;
  // On the stack: a change is journalled even when memory has run out.
  std::uint8_t bytes[JournalHeaderBytes + JournalLongestEntry];
  std::size_t size = 0;
  // The first change brings the header, tied to the files as they are on
  // disk: as loaded, since nothing is saved before a change.
  if (!HeaderWritten) {
    JournalHeaderRec header;
    int error = 0;
    if (!TieDataFiles(header, error)) return GiveUp(error);
    EncodeJournalHeader(header, bytes);
    size = JournalHeaderBytes;
  }
  size += EncodeJournalEntry(entry, bytes + size);
  if (!LayerWriteAllAt(Fd, bytes, size, static_cast<off_t>(Length)) || LayerFsync(Fd) != 0 ||
      (!HeaderWritten && LayerSyncFolderOf(JournalPath(), Fd) != 0))
    return GiveUp(Errno());
  Length += size;
  HeaderWritten = true;
}

void SetJournalFailureNote(JournalFailureNote note) { FailureNote = note; }

void RemoveJournal() {
  if (JournalPath().empty()) return;
  LayerUnlink(JournalPath().c_str());
  LayerSyncFolderOf(JournalPath(), Fd);
  // After the journal: a crash between leaves bases that no journal needs,
  // which the next start removes.
  RemoveKeptBases();
  CloseJournal();
}

void CloseJournal() {
  if (Fd >= 0) LayerClose(Fd);
  Fd = -1;
  Length = 0;
  HeaderWritten = false;
  ReplacedWithoutBase = false;
  ForgetKeptBases();
  HoldJournalPath("");
}

bool ReadJournalFile(const std::string& path, JournalBytes& bytes, int& error) {
  bytes.clear();
  // Never blocks on a FIFO or a device put in its place.
  int fd = LayerOpen(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = Errno();
    return false;
  }
  struct stat info {};
  error = 0;
  if (::fstat(fd, &info) != 0) error = Errno();
  else if (!S_ISREG(info.st_mode)) error = S_ISDIR(info.st_mode) ? EISDIR : ENXIO;
  else if (static_cast<std::uint64_t>(info.st_size) > LargestJournal) error = EFBIG;
  std::uint8_t buffer[1 << 14];
  while (error == 0) {
    ssize_t got = LayerRead(fd, buffer, sizeof buffer);
    if (got < 0) error = Errno();
    if (got <= 0) break;
    bytes.insert(bytes.end(), buffer, buffer + got);
    if (bytes.size() > LargestJournal) error = EFBIG;
  }
  ::close(fd);
  return error == 0;
}

namespace {
// Gives the journal its new name without replacing any file: 0, or errno.
int RenameAside(const std::string& path, const std::string& aside) {
  if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
    return 0;
  if (errno != EINVAL) return Errno();
  // A file system without the no-replace rename: a new link, then the old
  // name goes.
  if (::link(path.c_str(), aside.c_str()) != 0) return Errno();
  ::unlink(path.c_str());
  return 0;
}
}  // namespace

std::string SetJournalAside(const std::string& path, int& error) {
  for (int n = 1; n < 1000; ++n) {
    std::string aside = path + "." + std::to_string(n);
    error = RenameAside(path, aside);
    if (error == EEXIST) continue;
    if (error != 0) return {};
    int fd = ::open(aside.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    LayerSyncFolderOf(aside, fd);
    if (fd >= 0) ::close(fd);
    return aside;
  }
  error = EEXIST;
  return {};
}
