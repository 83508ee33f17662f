// Keeping, restoring and removing the bases of the data files.
#include "store/files/journal_base.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "store/files/datafiles.h"
#include "store/files/file_layer.h"
#include "store/files/file_tie.h"

namespace {
std::vector<std::string> Kept;  // the bases this run made

int Errno() { return errno != 0 ? errno : EIO; }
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
  if (errno != EEXIST) return false;
  for (const std::string& kept : Kept)
    if (kept == base) return true;
  return false;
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
    if (LayerRename(JournalBaseOf(used).c_str(), used.c_str()) != 0) {
      error = Errno();
      return false;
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
