// Keeping the session journal: made with the first change, appended and
// synced with each, committed by a save, removed after it.
#include "store/files/journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "store/files/file_layer.h"
#include "store/files/file_names.h"
#include "store/files/own_file.h"

namespace {
JournalHeaderRec Loaded;  // the files the journal replays over
bool Begun = false;
bool GivenUp = false;
int Fd = -1;  // the journal on disk; -1 until the first change
std::string Path;
std::uint64_t Length = 0;  // its header and whole records
bool NameSynced = false;   // its name is durable in its folder
bool HeaderPending = false;  // made, and the header goes with the first record
bool MadeForSave = false;  // made by a save, holding no change of the run
std::string SetAside;      // what a give-up set aside, for a full save to remove
JournalNote Note = nullptr;

// Makes an empty journal: beside the data files, else in the state folder.
int CreateJournalFile(std::string& path) {
  path = JournalFileName;
  int fd = CreateOwnFile(path);
  if (fd >= 0 || !NoJournalPlace(errno)) return fd;
  const int beside = errno;
  path = StateJournalPath();
  if (path.empty()) {
    errno = beside;
    return -1;
  }
  if (!MakeOwnFolder(StateFolder())) return -1;
  return CreateOwnFile(path);
}

// A new journal file holding what the one on disk holds (Fd), or nothing
// yet when there is none: its header goes in with the first record, in one
// write, so that no crash leaves a record without the header it needs. Its
// name is not synced yet.
bool MakeFile(int& error) {
  std::string path;
  const int fd = CreateJournalFile(path);
  if (fd < 0) {
    error = LayerError();
    return false;
  }
  std::uint8_t bytes[16 * 1024];
  std::uint64_t length = 0;
  bool whole = true;
  while (whole && Fd >= 0 && length < Length) {
    const ssize_t got = ::pread(Fd, bytes, sizeof bytes, static_cast<off_t>(length));
    whole = got > 0 && LayerWriteAllAt(fd, bytes, static_cast<std::size_t>(got),
                                       static_cast<off_t>(length));
    if (got > 0) length += static_cast<std::uint64_t>(got);
  }
  if (!whole) {
    error = LayerError();
    LayerClose(fd);
    LayerUnlink(path.c_str());
    return false;
  }
  HeaderPending = Fd < 0;
  if (Fd >= 0) LayerClose(Fd);
  Fd = fd;
  Path = path;
  Length = length;
  NameSynced = false;
  return true;
}

// Whether the journal's name still leads to the file this run writes.
bool StillNamed() {
  struct stat open {}, named {};
  return ::fstat(Fd, &open) == 0 && open.st_nlink > 0 && ::lstat(Path.c_str(), &named) == 0 &&
         named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

// A journal that someone removed or moved is made again at its place,
// holding what it held, before anything more goes in.
bool StillThere(int& error) {
  if (StillNamed()) return true;
  if (!MakeFile(error)) return false;
  if (Note != nullptr) Note(JournalEvent::MadeAfresh, 0);
  return true;
}

// Writes a record of size bytes at the end (with the header before it in a
// journal just made) and syncs it (and, the first time, the file's name into
// its folder).
bool Append(const std::uint8_t* record, std::size_t size, int& error, bool& written) {
  std::uint8_t bytes[JournalHeaderBytes + JournalLongestRecord];
  std::size_t head = 0;
  if (HeaderPending) {
    EncodeJournalHeader(Loaded, bytes);
    head = JournalHeaderBytes;
  }
  std::memcpy(bytes + head, record, size);
  written = LayerWriteAllAt(Fd, bytes, head + size, static_cast<off_t>(Length));
  // A failed sync is never retried: the kernel may have dropped the pages.
  if (!written || LayerFsync(Fd) != 0 || (!NameSynced && LayerSyncFolderOf(Path, Fd) != 0)) {
    error = LayerError();
    return false;
  }
  Length += head + size;
  HeaderPending = false;
  NameSynced = true;
  return true;
}

// What the journal held is cut back to its whole records and set aside (or,
// where its folder refuses that, emptied), so that it is never offered as
// all of the run's changes.
void GiveUp(int error) {
  GivenUp = true;
  if (Fd >= 0) {
    const bool named = StillNamed();
    LayerTruncate(Fd, static_cast<off_t>(Length));
    int ignored = 0;
    if (named) SetAside = SetJournalAside(Path, ignored);
    if (named && SetAside.empty() && LayerTruncate(Fd, 0) == 0) LayerFsync(Fd);
    LayerClose(Fd);
    Fd = -1;
  }
  Path.clear();
  Length = 0;
  if (Note != nullptr) Note(JournalEvent::GivenUp, error);
}
}  // namespace

bool NoJournalPlace(int error) {
  return error == EACCES || error == EPERM || error == EROFS || error == EEXIST || error == ENOENT;
}

void BeginJournal(const JournalHeaderRec& loaded, bool keep) {
  CloseJournal();
  Loaded = loaded;
  Begun = true;
  GivenUp = !keep;
}

int JournalPlaceError() {
  if (::faccessat(AT_FDCWD, ".", W_OK | X_OK, AT_EACCESS) == 0) return 0;
  const int beside = LayerError();
  std::string folder = StateFolder();
  if (folder.empty()) return beside;
  // The nearest folder on the way that is there must take the rest.
  struct stat info {};
  while (::stat(folder.c_str(), &info) != 0 && errno == ENOENT && folder != "/")
    folder = DirectoryOf(folder);
  return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0 ? 0 : LayerError();
}

bool ContinueJournal(const std::string& path, const JournalHeaderRec& loaded,
                     std::uint64_t wholeBytes, int& error) {
  CloseJournal();
  int fd = -1;
  struct stat info {};
  if (OpenOwnFile(path, O_RDWR, fd) != OwnFile::Opened || ::fstat(fd, &info) != 0 ||
      (static_cast<std::uint64_t>(info.st_size) != wholeBytes &&
       (LayerTruncate(fd, static_cast<off_t>(wholeBytes)) != 0 || LayerFsync(fd) != 0))) {
    error = fd < 0 ? EACCES : LayerError();
    if (fd >= 0) LayerClose(fd);
    return false;
  }
  Loaded = loaded;
  Begun = true;
  Fd = fd;
  Path = path;
  Length = wholeBytes;
  NameSynced = true;
  return true;
}

bool JournalKept() { return Begun && !GivenUp; }

void JournalChange(const JournalEntryRec& entry) {
  if (!JournalKept()) return;
  int error = 0;
  if (Fd >= 0 ? !StillThere(error) : !MakeFile(error)) return GiveUp(error);
  // On the stack: a change is journalled even when memory has run out.
  std::uint8_t bytes[JournalLongestEntry];
  bool written = false;
  if (!Append(bytes, EncodeJournalEntry(entry, bytes), error, written)) GiveUp(error);
}

void SetJournalNote(JournalNote note) { Note = note; }

bool ReadyJournalForSave(int& error) {
  MadeForSave = Fd < 0;
  if (Fd >= 0 ? !StillThere(error) : !MakeFile(error)) return false;
  // The save syncs the journal's folder with its images' before it commits.
  NameSynced = true;
  return true;
}

int SyncJournalFolder() { return Fd < 0 ? 0 : LayerSyncFolderOf(Path, Fd); }

void DropJournalOfSave() {
  if (!MadeForSave || Fd < 0) return;
  LayerUnlink(Path.c_str());
  LayerClose(Fd);
  Fd = -1;
  Path.clear();
  Length = 0;
}

std::string JournalFolder() { return Path.empty() ? std::string() : DirectoryOf(Path); }

bool CommitSave(const SaveCommitRec& commit, int& error, bool& mayStand) {
  std::uint8_t bytes[JournalLongestRecord];
  mayStand = false;
  bool written = false;
  if (Fd < 0) {
    error = EBADF;
    return false;
  }
  if (Append(bytes, EncodeSaveCommit(commit, bytes), error, written)) return true;
  if (LayerTruncate(Fd, static_cast<off_t>(Length)) == 0 && LayerFsync(Fd) == 0) return false;
  mayStand = written;
  GiveUp(error);
  return false;
}

void RemoveJournal(const JournalHeaderRec& saved) {
  if (Fd >= 0 && LayerUnlink(Path.c_str()) != 0 && LayerTruncate(Fd, 0) == 0) LayerFsync(Fd);
  if (Fd >= 0) LayerClose(Fd);
  Fd = -1;
  Path.clear();
  Length = 0;
  // What a give-up set aside holds no change the files now lack.
  if (!SetAside.empty()) RemoveOwnFile(SetAside);
  SetAside.clear();
  Loaded = saved;
  GivenUp = false;
}

void CloseJournal() {
  if (Fd >= 0) LayerClose(Fd);
  Fd = -1;
  Path.clear();
  Length = 0;
  Begun = GivenUp = NameSynced = MadeForSave = HeaderPending = false;
  SetAside.clear();
  Loaded = JournalHeaderRec{};
}

const std::string& JournalPath() { return Path; }

std::string SetJournalAside(const std::string& path, int& error) {
  for (int n = 1; n < 1000; ++n) {
    const std::string aside = SetAsideName(path, n);
    if (LayerRenameNoReplace(path.c_str(), aside.c_str()) == 0) {
      LayerSyncFolderOf(aside, -1);
      return aside;
    }
    if (errno != EEXIST) {
      error = LayerError();
      return {};
    }
  }
  error = EEXIST;
  return {};
}
