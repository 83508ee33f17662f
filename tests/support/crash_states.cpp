// The crash model: a record of changes, replayed up to each moment with
// every choice of what had reached the disk.
#include "support/crash_states.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <set>

#include "store/files/file_layer.h"

namespace {
enum class Kind { Write, Truncate, Fsync, Create, Rename, Link, Unlink, SyncDirectory, SyncAll };

struct Change {
  Kind What;
  ino_t Inode = 0;        // Write, Truncate, Fsync, Create; Rename, Link: the file named
  std::string Path{}, To{};  // Create, Unlink: Path; Rename, Link: Path to To; SyncDirectory: the folder
  CrashBytes Bytes{};        // Write
  off_t Offset = 0;       // Write: where; Truncate: the length
};

std::vector<std::string> Folders;
std::map<std::string, ino_t> StartNames;
std::map<ino_t, CrashBytes> StartContents;
// Moments hold pointers to these elements, so nothing may be added while one is in use.
std::vector<Change> Record;
// The model's name for each real inode: a file made during the recording
// gets a name of its own, since the system may give a removed file's inode
// number to the next file it makes.
std::map<ino_t, ino_t> ModelInode;
// Starts at 2^62 to stay apart from the numbers of real files, and runs on from one recording to
// the next.
ino_t NextModelInode = ino_t{1} << 62;

std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

// Names are matched as strings with those of the snapshot, so "./a" in /tmp/x must become
// /tmp/x/a. Only leading "./" parts are taken off; ".." stays as it is.
std::string Absolute(const char* path) {
  if (path[0] == '/') return path;
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) == nullptr) return path;
  std::string relative = path;
  while (relative.rfind("./", 0) == 0) relative.erase(0, 2);
  return std::string(cwd) + "/" + relative;
}

// The link's text comes without a closing zero, so its length ends the string. A folder's path has
// no trailing slash, which matches what FolderOf gives.
std::string PathOfFd(int fd) {
  char path[PATH_MAX];
  ssize_t length = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path);
  return length < 0 ? std::string() : std::string(path, static_cast<std::size_t>(length));
}

ino_t ModelOf(ino_t real) {
  auto known = ModelInode.find(real);
  return known != ModelInode.end() ? known->second : real;
}

ino_t InodeOf(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 ? ModelOf(info.st_ino) : 0;
}

// The file a name leads to now (a rename or link just made).
ino_t InodeAt(const char* path) {
  struct stat info {};
  return ::lstat(path, &info) == 0 ? ModelOf(info.st_ino) : 0;
}

// To be called once for each creation: every call gives a fresh number and replaces the entry of
// an earlier file that had the same real inode.
ino_t NewInode(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return 0;
  return ModelInode[info.st_ino] = NextModelInode++;
}

CrashBytes ReadAll(const std::string& path) {
  CrashBytes bytes;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  std::uint8_t block[4096];
  ssize_t got;
  while ((got = ::read(fd, block, sizeof block)) > 0) bytes.insert(bytes.end(), block, block + got);
  ::close(fd);
  return bytes;
}

void Note(const FileChange& change) {
  switch (change.Op) {
    case FileOp::Write: {
      const auto* bytes = static_cast<const std::uint8_t*>(change.Bytes);
      Record.push_back({.What = Kind::Write, .Inode = InodeOf(change.Fd),
                        .Bytes = CrashBytes(bytes, bytes + change.Size), .Offset = change.Offset});
      break;
    }
    case FileOp::Truncate:
      Record.push_back({.What = Kind::Truncate, .Inode = InodeOf(change.Fd), .Offset = change.Offset});
      break;
    case FileOp::Fsync:
      Record.push_back({.What = Kind::Fsync, .Inode = InodeOf(change.Fd)});
      break;
    case FileOp::Create:
      Record.push_back({.What = Kind::Create, .Inode = NewInode(change.Fd), .Path = Absolute(change.Path)});
      break;
    case FileOp::Rename:
      Record.push_back({.What = Kind::Rename, .Inode = InodeAt(change.To), .Path = Absolute(change.Path),
                        .To = Absolute(change.To)});
      break;
    case FileOp::Link:
      Record.push_back({.What = Kind::Link, .Inode = InodeAt(change.To), .Path = Absolute(change.Path),
                        .To = Absolute(change.To)});
      break;
    case FileOp::Unlink:
      Record.push_back({.What = Kind::Unlink, .Path = Absolute(change.Path)});
      break;
    case FileOp::SyncDirectory:
      if (change.Fd < 0)
        Record.push_back({.What = Kind::SyncAll});
      else
        Record.push_back({.What = Kind::SyncDirectory, .Path = PathOfFd(change.Fd)});
      break;
    default:
      break;
  }
}

// The disk as the model sees it at one moment: what is durable, and what is
// still only in the cache, in order.
struct Moment {
  std::map<ino_t, CrashBytes> Durable;
  // Keyed by inode, not by name, so a file's unsynced data stays with it through renames.
  std::map<ino_t, std::vector<const Change*>> PendingData;
  std::map<std::string, std::map<std::string, ino_t>> DurableNames;  // folder: path to inode
  std::map<std::string, std::vector<const Change*>> PendingNames;
};

// keep is how many bytes of a write arrived; a cut ignores it. A write of 10 bytes at 100 with
// keep 5, on a file of 50, leaves 105 bytes.
void ApplyData(CrashBytes& bytes, const Change& change, std::size_t keep) {
  if (change.What == Kind::Truncate) {
    bytes.resize(static_cast<std::size_t>(change.Offset));
    return;
  }
  std::size_t end = static_cast<std::size_t>(change.Offset) + keep;
  // Fills the gap up to the offset with zeros, as a hole in a file reads, and never shortens the
  // file.
  if (bytes.size() < end) bytes.resize(end);
  std::memcpy(bytes.data() + change.Offset, change.Bytes.data(), keep);
}

// A rename or a link names the very file it named when it was made, even
// where the making of that file's first name did not reach the disk.
void ApplyName(std::map<std::string, ino_t>& names, std::map<std::string, std::map<std::string, ino_t>>& all,
               const Change& change) {
  if (change.What == Kind::Create) names[change.Path] = change.Inode;
  if (change.What == Kind::Unlink) names.erase(change.Path);
  if (change.What == Kind::Rename) all[FolderOf(change.Path)].erase(change.Path);
  if (change.What == Kind::Rename || change.What == Kind::Link) all[FolderOf(change.To)][change.To] = change.Inode;
}

// Everything in the cache up to now made durable.
std::map<std::string, std::map<std::string, ino_t>> NamesNow(const Moment& m) {
  auto names = m.DurableNames;
  for (const auto& [folder, changes] : m.PendingNames)
    for (const Change* change : changes) ApplyName(names[folder], names, *change);
  return names;
}

// Starts from the snapshot, taken as wholly durable, and applies the first count changes; 0 gives
// the disk as it was at the start.
Moment Replay(std::size_t count) {
  Moment m;
  m.Durable = StartContents;
  for (const auto& [path, inode] : StartNames) m.DurableNames[FolderOf(path)][path] = inode;
  for (std::size_t i = 0; i < count; ++i) {
    const Change& change = Record[i];
    switch (change.What) {
      case Kind::Write:
      case Kind::Truncate:
        m.PendingData[change.Inode].push_back(&change);
        break;
      case Kind::Fsync: {
        CrashBytes& bytes = m.Durable[change.Inode];
        // Only the data becomes durable. A new file's name still waits for its folder's sync, so
        // it can be fsynced and yet have no name after a crash.
        for (const Change* c : m.PendingData[change.Inode]) ApplyData(bytes, *c, c->Bytes.size());
        m.PendingData.erase(change.Inode);
        break;
      }
      case Kind::Create:
        // Gives the new file empty durable contents at once, so AddStates finds an entry for it
        // even if nothing is ever written.
        m.Durable.emplace(change.Inode, CrashBytes{});
        m.PendingNames[FolderOf(change.Path)].push_back(&change);
        break;
      case Kind::Rename:
      case Kind::Link:
      case Kind::Unlink:
        m.PendingNames[FolderOf(change.Path)].push_back(&change);
        if (change.What != Kind::Unlink && FolderOf(change.To) != FolderOf(change.Path))
          m.PendingNames[FolderOf(change.To)].push_back(&change);
        break;
      case Kind::SyncDirectory: {
        auto& pending = m.PendingNames[change.Path];
        // A rename into another folder changes that folder's durable names here too, so the file
        // does not vanish from both.
        for (const Change* c : pending) ApplyName(m.DurableNames[change.Path], m.DurableNames, *c);
        pending.clear();
        break;
      }
      case Kind::SyncAll: {
        // NamesNow reads the pending lists, so they can be cleared only afterwards.
        m.DurableNames = NamesNow(m);
        m.PendingNames.clear();
        for (auto& [inode, changes] : m.PendingData)
          for (const Change* c : changes) ApplyData(m.Durable[inode], *c, c->Bytes.size());
        m.PendingData.clear();
        break;
      }
    }
  }
  return m;
}

// The ways a file's pending changes may have reached the disk.
std::vector<CrashBytes> DataChoices(const CrashBytes& durable, const std::vector<const Change*>& pending) {
  std::vector<CrashBytes> choices;
  const std::size_t m = pending.size();
  // Applies the first upTo changes except drop, then half of the change numbered half. The value m
  // is past the last index and means none.
  auto kept = [&](std::size_t drop, std::size_t upTo, std::size_t half) {
    CrashBytes bytes = durable;
    for (std::size_t i = 0; i < upTo; ++i)
      if (i != drop) ApplyData(bytes, *pending[i], pending[i]->Bytes.size());
    if (half < m) ApplyData(bytes, *pending[half], pending[half]->Bytes.size() / 2);
    return bytes;
  };
  for (std::size_t j = 0; j <= m; ++j) choices.push_back(kept(m, j, m));  // a prefix
  // Stops before the last change, as dropping that one is the same as the prefix of m - 1. Three
  // pending writes give 4 prefixes, 2 drops and up to 3 halves.
  for (std::size_t i = 0; i + 1 < m; ++i) choices.push_back(kept(i, m, m));  // one dropped
  for (std::size_t i = 0; i < m; ++i)
    if (pending[i]->What == Kind::Write && pending[i]->Bytes.size() > 1) choices.push_back(kept(m, i, i));
  return choices;
}

void AddStates(const Moment& m, std::set<std::vector<std::uint8_t>>& seen, std::vector<CrashState>& states) {
  // The names: any of each folder's pending changes kept, the others lost,
  // since nothing orders them until the folder is synced.
  std::vector<std::string> folders;
  for (const auto& [folder, changes] : m.PendingNames)
    if (!changes.empty()) folders.push_back(folder);
  // Each folder's choices as masks of its pending changes: every subset, or
  // past a dozen pending changes (no save makes so many) the prefixes.
  constexpr std::size_t MostSubsets = 12;
  std::vector<std::vector<std::uint32_t>> masks(folders.size());
  for (std::size_t f = 0; f < folders.size(); ++f) {
    const std::size_t n = m.PendingNames.at(folders[f]).size();
    if (n <= MostSubsets)
      for (std::uint32_t mask = 0; mask < (std::uint32_t{1} << n); ++mask) masks[f].push_back(mask);
    else
      for (std::size_t k = 0; k <= n; ++k) masks[f].push_back(static_cast<std::uint32_t>((std::uint64_t{1} << k) - 1));
  }
  std::vector<std::map<std::string, std::map<std::string, ino_t>>> nameChoices;
  std::vector<std::size_t> choice(folders.size(), 0);
  for (;;) {
    auto names = m.DurableNames;
    for (std::size_t f = 0; f < folders.size(); ++f) {
      const auto& pending = m.PendingNames.at(folders[f]);
      for (std::size_t i = 0; i < pending.size() && i < 32; ++i)
        if ((masks[f][choice[f]] >> i & 1) != 0) ApplyName(names[folders[f]], names, *pending[i]);
    }
    nameChoices.push_back(names);
    std::size_t f = 0;
    while (f < folders.size() && ++choice[f] == masks[f].size()) choice[f++] = 0;
    if (f == folders.size()) break;
  }
  // The data: each file's choices, all combinations.
  std::vector<ino_t> inodes;
  std::vector<std::vector<CrashBytes>> dataChoices;
  for (const auto& [inode, pending] : m.PendingData) {
    inodes.push_back(inode);
    dataChoices.push_back(DataChoices(m.Durable.at(inode), pending));
  }
  std::vector<std::size_t> pick(inodes.size(), 0);
  for (;;) {
    std::map<ino_t, const CrashBytes*> contents;
    for (const auto& [inode, bytes] : m.Durable) contents[inode] = &bytes;
    for (std::size_t i = 0; i < inodes.size(); ++i) contents[inodes[i]] = &dataChoices[i][pick[i]];
    for (const auto& names : nameChoices) {
      CrashState state;
      std::vector<std::uint8_t> key;
      for (const auto& [folder, paths] : names)
        for (const auto& [path, inode] : paths) {
          ino_t kept = StartContents.count(inode) != 0 ? inode : 0;
          state[path] = {kept, *contents[inode]};
          key.insert(key.end(), path.begin(), path.end());
          key.push_back(0);
          for (std::size_t b = 0; b < sizeof kept; ++b) key.push_back(static_cast<std::uint8_t>(kept >> (8 * b)));
          const CrashBytes& bytes = *contents[inode];
          std::size_t size = bytes.size();
          for (std::size_t b = 0; b < sizeof size; ++b) key.push_back(static_cast<std::uint8_t>(size >> (8 * b)));
          key.insert(key.end(), bytes.begin(), bytes.end());
        }
      if (seen.insert(key).second) states.push_back(std::move(state));
    }
    std::size_t i = 0;
    while (i < inodes.size() && ++pick[i] == dataChoices[i].size()) pick[i++] = 0;
    if (i == inodes.size()) break;
  }
}

// flags decides whether the file must exist (O_TRUNC) or must not (O_CREAT with O_EXCL). A short
// write counts as failure.
bool WriteFile(const std::string& path, const CrashBytes& bytes, int flags) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | flags, 0644);
  if (fd < 0) return false;
  bool whole = bytes.empty() || ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  ::close(fd);
  return whole;
}

// Collects the paths before returning, so a caller can remove files while going through them.
// Subfolders and symbolic links are left out, and a folder that cannot be opened gives no paths.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> paths;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (dirent* entry = ::readdir(dir)) {
      std::string path = folder + "/" + entry->d_name;
      struct stat info {};
      if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) paths.push_back(path);
    }
    ::closedir(dir);
  }
  return paths;
}
}  // namespace

void StartCrashRecording(const std::vector<std::string>& folders) {
  Folders = folders;
  StartNames.clear();
  StartContents.clear();
  Record.clear();
  ModelInode.clear();
  for (const std::string& folder : folders)
    for (const std::string& path : FilesIn(folder)) {
      struct stat info {};
      ::lstat(path.c_str(), &info);
      StartNames[path] = info.st_ino;
      // Two names of one inode share this entry, so they have the same contents in the model as
      // well.
      StartContents[info.st_ino] = ReadAll(path);
    }
  // Set last, when the snapshot is complete, so no change is recorded against a half-built start.
  SetFileChangeHook(Note);
}

void StopCrashRecording() { SetFileChangeHook(nullptr); }

std::size_t RecordedChanges() { return Record.size(); }

std::vector<CrashState> CrashStates() {
  std::set<std::vector<std::uint8_t>> seen;
  std::vector<CrashState> states;
  // One replay from the start for each moment: N changes give N + 1.
  for (std::size_t moment = 0; moment <= Record.size(); ++moment) AddStates(Replay(moment), seen, states);
  return states;
}

void WriteCrashState(const CrashState& state) {
  // A name of each inode of the start that is still there (a file
  // rewritten in place; one replaced by a rename is gone), kept aside so
  // that the inode lives on while its names come and go. A file made since
  // may have been given the number of a start file that is gone: only a
  // name the start gave it counts.
  std::map<ino_t, std::string> keeper;
  for (const auto& [path, inode] : StartNames) {
    std::string aside = FolderOf(path) + "/.crash-keep-" + std::to_string(inode);
    struct stat info {};
    if (::access(aside.c_str(), F_OK) != 0 &&
        (::lstat(path.c_str(), &info) != 0 || info.st_ino != inode || ::link(path.c_str(), aside.c_str()) != 0))
      continue;
    keeper[inode] = aside;
  }
  for (const std::string& folder : Folders)
    for (const std::string& path : FilesIn(folder))
      if (path.find("/.crash-keep-") == std::string::npos) ::unlink(path.c_str());
  std::set<ino_t> placed;
  for (const auto& [path, file] : state) {
    if (file.Inode != 0 && keeper.count(file.Inode) != 0) {
      ::link(keeper[file.Inode].c_str(), path.c_str());
      WriteFile(path, file.Contents, O_TRUNC);
      placed.insert(file.Inode);
    } else {
      WriteFile(path, file.Contents, O_CREAT | O_EXCL);
    }
  }
  // A file in place has only the names the state gives it: its own names
  // keep it alive, and the next state finds it through them.
  for (ino_t inode : placed) ::unlink(keeper[inode].c_str());
}
