// Where the session journal lives: beside the data files, or in the user's
// state directory.
#include "store/files/journal_place.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "store/files/directory_lock.h"
#include "store/files/file_layer.h"
#include "store/files/journal_format.h"

namespace {
std::string HeldPath;

// Makes each missing folder of path with mode 0700 (the state directory's
// own mode), as XDG asks of the folders it makes.
bool MakeFolders(const std::string& path) {
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    std::string folder = path.substr(0, slash);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

bool Exists(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::lstat(path.c_str(), &info) == 0;
}

int CreateAt(const std::string& path) {
  int fd = LayerOpen(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
  if (fd >= 0) LockNewDataFile(fd);
  return fd;
}
}  // namespace

std::string StateJournalFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') return std::string(state) + "/parvanta";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/state/parvanta";
  return {};
}

std::string StateJournalPath() {
  std::string folder = StateJournalFolder();
  struct stat here {};
  if (folder.empty() || ::stat(".", &here) != 0) return {};
  return folder + "/" + std::to_string(static_cast<unsigned long long>(here.st_dev)) + "-" +
         std::to_string(static_cast<unsigned long long>(here.st_ino)) + ".jnl";
}

std::string FindJournal() {
  if (Exists(JournalFileName)) return JournalFileName;
  std::string state = StateJournalPath();
  return Exists(state) ? state : std::string();
}

bool JournalWaiting() {
  std::string path = FindJournal();
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 &&
         static_cast<unsigned long long>(info.st_size) > JournalHeaderBytes;
}

int CreateJournalFile(std::string& path) {
  int fd = CreateAt(JournalFileName);
  if (fd >= 0) {
    path = JournalFileName;
    return fd;
  }
  // The directory takes no new file (its mode, a read-only mount, a full
  // disk): the state folder holds the journal instead.
  int besideError = errno;
  if (besideError == EEXIST) return -1;
  std::string state = StateJournalPath();
  if (state.empty()) {
    errno = besideError;
    return -1;
  }
  if (!MakeFolders(StateJournalFolder())) return -1;
  fd = CreateAt(state);
  if (fd >= 0) path = state;
  return fd;
}

const std::string& JournalPath() { return HeldPath; }

std::string JournalFolder() {
  if (HeldPath.empty()) return {};
  std::size_t slash = HeldPath.rfind('/');
  return slash == std::string::npos ? std::string(".") : HeldPath.substr(0, slash);
}

void HoldJournalPath(const std::string& path) { HeldPath = path; }
