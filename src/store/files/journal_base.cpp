// Keeping, restoring and removing the bases of the data files.
#include "store/files/journal_base.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "store/files/copy_over.h"
#include "store/files/datafiles.h"
#include "store/files/file_layer.h"
#include "store/files/file_tie.h"

namespace {
std::vector<std::string> Kept;  // the bases this run made

int Errno() { return errno != 0 ? errno : EIO; }

// The base's bytes written over the file in place and synced, then the
// base removed.
bool CopyBack(const std::string& base, const std::string& used, int& error) {
  const int from = ::open(base.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (from < 0) {
    error = Errno();
    return false;
  }
  const int to = LayerOpen(used.c_str(), O_WRONLY | O_NOCTTY);
  struct stat kept {};
  const bool copied = to >= 0 && ::fstat(from, &kept) == 0 &&
                      CopyOver(from, to, static_cast<std::uint64_t>(kept.st_size)) &&
                      LayerUnlink(base.c_str()) == 0 && LayerSyncFolderOf(used, to) == 0;
  if (!copied) error = Errno();
  ::close(from);
  if (to >= 0) LayerClose(to);
  return copied;
}

bool MadeByThisRun(const std::string& base) {
  for (const std::string& kept : Kept)
    if (kept == base) return true;
  return false;
}
}  // namespace

std::string JournalBaseOf(const std::string& dataPath) { return dataPath + ".base"; }

bool KeepJournalBase(const std::string& dataPath, bool needed, bool& made) {
  made = false;
  if (!needed) return true;
  const std::string base = JournalBaseOf(dataPath);
  if (LayerLink(dataPath.c_str(), base.c_str()) == 0) {
    made = true;
    Kept.push_back(base);
    return true;
  }
  // Kept by an earlier save of this run: that one is the file as loaded.
  return errno == EEXIST && MadeByThisRun(base);
}


bool KeepJournalBaseCopy(const std::string& dataPath, int fd, bool needed, bool& made) {
  made = false;
  if (!needed) return true;
  const std::string base = JournalBaseOf(dataPath);
  struct stat file {};
  if (::fstat(fd, &file) != 0) return false;
  int copy = LayerOpen(base.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY, 0600);
  if (copy < 0) return errno == EEXIST && MadeByThisRun(base);
  if (!CopyOver(fd, copy, static_cast<std::uint64_t>(file.st_size)) ||
      LayerSyncFolderOf(base, copy) != 0) {
    LayerClose(copy);
    LayerUnlink(base.c_str());
    return false;
  }
  LayerClose(copy);
  made = true;
  Kept.push_back(base);
  return true;
}

void DropJournalBase(const std::string& dataPath) {
  const std::string base = JournalBaseOf(dataPath);
  LayerUnlink(base.c_str());
  std::erase(Kept, base);
}

void RemoveKeptBases() {
  for (const std::string& base : Kept) LayerUnlink(base.c_str());
  Kept.clear();
}

void ForgetKeptBases() { Kept.clear(); }

bool MatchFilesOrBases(const JournalHeaderRec& header, bool (&fromBase)[3], int& error) {
  JournalHeaderRec now;
  if (!TieDataFiles(now, error)) return false;
  for (int i = 0; i < 3; ++i) {
    fromBase[i] = false;
    if (now.Files[i] == header.Files[i]) continue;
    const std::string base = JournalBaseOf(DataFileUsed(i));
    struct stat info {};
    if (::lstat(base.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    FileTieRec tie;
    if (!TieFile(base.c_str(), tie, error)) return false;
    if (!(tie == header.Files[i])) return false;
    fromBase[i] = true;
  }
  return true;
}

bool RestoreBases(const bool (&fromBase)[3], int& error) {
  for (int i = 0; i < 3; ++i) {
    if (!fromBase[i]) continue;
    const std::string& used = DataFileUsed(i);
    const std::string base = JournalBaseOf(used);
    struct stat now {}, kept {};
    if (::stat(used.c_str(), &now) != 0 || ::stat(base.c_str(), &kept) != 0) {
      error = Errno();
      return false;
    }
    if (now.st_nlink > 1 || now.st_uid != kept.st_uid) {
      // Until the base goes, a crash here leaves it to be put back again.
      if (!CopyBack(base, used, error)) return false;
      continue;
    }
    // A name that a rename cannot replace (a mount of its own) takes the
    // copy too.
    if (LayerRename(base.c_str(), used.c_str()) != 0) {
      if (errno != EBUSY && errno != EXDEV && errno != EACCES && errno != EPERM) {
        error = Errno();
        return false;
      }
      if (!CopyBack(base, used, error)) return false;
      continue;
    }
    // Any file of the folder's file system serves a sync of the whole.
    int file = ::open(used.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    const int synced = LayerSyncFolderOf(used, file);
    if (file >= 0) ::close(file);
    if (synced != 0) {
      error = Errno();
      return false;
    }
  }
  return true;
}

void RemoveLeftBases() {
  for (int i = 0; i < 3; ++i) {
    const std::string base = JournalBaseOf(DataFileUsed(i));
    struct stat info {};
    if (::lstat(base.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid())
      LayerUnlink(base.c_str());
  }
}
