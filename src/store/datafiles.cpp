// Loading and saving the data files. Each file is read whole at start, in
// blocks, and written back at exit only if its list changed: into a
// temporary file beside it, synced and renamed over the old one, so that a
// failure at any point leaves either the old image or the new one.
#include "store/datafiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "store/file_layer.h"
#include "store/lists.h"
#include "store/ordered_load.h"
#include "store/record_codec.h"
#include "store/ring.h"

namespace {
constexpr int ErrorRead = 100;    // a record cannot be read whole
constexpr int ErrorWrite = 101;   // a record cannot be written whole
constexpr int ErrorMemory = 203;  // out of memory, or more records than a count holds

struct DataFile {
  const char* Name;
  const char* TempName;  // beside it, in the same directory
  const char* Message;   // when it is missing at start
  std::size_t RecordSize;
};

constexpr DataFile Players{"golf.plr", "golf.plr.tmp",
                           "  File GOLF.PLR does't exist -- creating GOLF.PLR", PlayerRecordSize};
constexpr DataFile Courses{"golf.crs", "golf.crs.tmp",
                           "  File GOLF.CRS does't exist -- creating GOLF.CRS", CourseRecordSize};
constexpr DataFile Games{"golf.gam", "golf.gam.tmp",
                         "  File GOLF.GAM does't exist -- creating GOLF.GAM", GameRecordSize};

// The files stay open from loading until saving, as at the start of the run.
int PlayersFd = -1, CoursesFd = -1, GamesFd = -1;

// One block of whole records (of any of the three sizes) for reading and
// writing.
constexpr std::size_t BlockBytes = 2048 * GameRecordSize;
std::uint8_t Block[BlockBytes];

// Where the failure of the operation in progress is reported.
StoreFailure* Failure = nullptr;

// Records the failure; always false, so a caller can return it.
bool Fail(int code, const char* operation, const DataFile& file) {
  Failure->Code = code;
  Failure->Place = std::string(operation) + " " + file.Name;
  return false;
}

// The error number of the failed call, never 0 (a stop must not exit 0).
int Errno() { return errno != 0 ? errno : EIO; }

// Opens the file for reading and writing; only a missing one is created,
// with its message to note.
bool OpenForLoad(const DataFile& file, int& fd, LoadNote note) {
  fd = LayerOpen(file.Name, O_RDWR);
  if (fd >= 0) return true;
  if (errno != ENOENT) return Fail(Errno(), "open", file);
  note(file.Message);
  fd = LayerOpen(file.Name, O_RDWR | O_CREAT | O_EXCL, 0666);
  if (fd < 0) return Fail(Errno(), "create", file);
  return true;
}

// Reads the file record by record and hands each new record to take. The
// file stays open in fd, also after a failure once it was opened.
template <typename Rec, typename Take>
bool LoadFile(const DataFile& file, int& fd, LoadNote note,
              void (*decode)(const std::uint8_t*, Rec&), Take take) {
  const std::size_t size = file.RecordSize;
  if (!OpenForLoad(file, fd, note)) return false;
  // A file with more records than a count holds changes nothing.
  struct stat info {};
  if (fstat(fd, &info) == 0 && static_cast<std::uint64_t>(info.st_size) / size > MaxRecords)
    return Fail(ErrorMemory, "load", file);

  const std::size_t capacity = BlockBytes / size * size;
  std::size_t filled = 0;
  long records = 0;
  for (;;) {
    ssize_t got = LayerRead(fd, Block + filled, capacity - filled);
    if (got < 0) return Fail(ErrorRead, "read", file);
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
    std::size_t whole = filled / size;
    for (std::size_t i = 0; i < whole; ++i) {
      if (++records > MaxRecords) return Fail(ErrorMemory, "load", file);
      Rec* rec = new (std::nothrow) Rec;
      if (rec == nullptr) return Fail(ErrorMemory, "load", file);
      decode(Block + i * size, *rec);
      take(rec);
    }
    filled -= whole * size;
    std::memmove(Block, Block + whole * size, filled);
  }
  // The whole records before a fragment are loaded; the fragment stops.
  if (filled != 0) return Fail(ErrorRead, "read", file);
  return true;
}

bool CloseLoaded(int& fd, const DataFile& file) {
  if (fd < 0) return true;
  int result = LayerClose(fd);
  fd = -1;
  if (result != 0) return Fail(Errno(), "close", file);
  return true;
}

// Leaves no temporary file behind a failed save. Always false.
bool AbandonSave(int tempFd, int code, const char* operation, const DataFile& file) {
  if (tempFd >= 0) ::close(tempFd);
  ::unlink(file.TempName);
  return Fail(code, operation, file);
}

// The mode (and owner, where this process may set it) of the file replaced.
bool TakeOverAttributes(int tempFd, const DataFile& file) {
  struct stat old {};
  mode_t mode;
  if (::stat(file.Name, &old) == 0) {
    mode = old.st_mode & 07777;
    if ((old.st_uid != geteuid() || old.st_gid != getegid()) &&
        fchown(tempFd, old.st_uid, old.st_gid) != 0) {
      // Not permitted: the file becomes this user's, as any new file would.
    }
  } else if (errno == ENOENT) {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  } else {
    return AbandonSave(tempFd, Errno(), "stat", file);
  }
  if (fchmod(tempFd, mode) != 0) return AbandonSave(tempFd, Errno(), "chmod", file);
  return true;
}

bool SyncDirectory(const DataFile& file) {
  int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Fail(Errno(), "open directory of", file);
  if (LayerFsync(fd) != 0) {
    int code = Errno();
    ::close(fd);
    return Fail(code, "fsync directory of", file);
  }
  ::close(fd);
  return true;
}

// Writes the list in list order as the file's new image.
template <typename Rec>
bool SaveFile(const DataFile& file, Rec& list, void (*encode)(const Rec&, std::uint8_t*)) {
  const std::size_t size = file.RecordSize;
  int fd = LayerOpen(file.TempName, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600);
  if (fd < 0) return AbandonSave(-1, Errno(), "create", file);
  if (!TakeOverAttributes(fd, file)) return false;

  std::size_t block = WriteBlockBytes / size * size;
  if (block == 0) block = size;
  if (block > BlockBytes / size * size) block = BlockBytes / size * size;
  std::size_t filled = 0;
  for (Rec* rec = list.Next; rec != &list; rec = rec->Next) {
    encode(*rec, Block + filled);
    filled += size;
    if (filled == block || rec->Next == &list) {
      if (!LayerWriteAll(fd, Block, filled)) return AbandonSave(fd, ErrorWrite, "write", file);
      filled = 0;
    }
  }
  if (LayerFsync(fd) != 0) return AbandonSave(fd, Errno(), "fsync", file);
  int closed = LayerClose(fd);
  if (closed != 0) return AbandonSave(-1, Errno(), "close", file);
  if (LayerRename(file.TempName, file.Name) != 0) return AbandonSave(-1, Errno(), "rename", file);
  return SyncDirectory(file);
}
}  // namespace

bool LoadDataFiles(StoreFailure& failure, LoadNote note) {
  failure = StoreFailure{};
  Failure = &failure;
  // A second load in one process (tests) lets go of the first one's files.
  if (!CloseLoaded(PlayersFd, Players) || !CloseLoaded(CoursesFd, Courses) ||
      !CloseLoaded(GamesFd, Games))
    return false;
  // Each take keeps its file's load (ordered_load.h) until the file is read.
  return LoadFile<PlayerRec>(Players, PlayersFd, note, DecodePlayer,
                             [load = PlayerLoad()](PlayerRec* rec) mutable {
                               if (LoadPlayer(load, rec)) ++PlayerCount;
                               else delete rec;
                             }) &&
         LoadFile<CourseRec>(Courses, CoursesFd, note, DecodeCourse,
                             [load = CourseLoad()](CourseRec* rec) mutable {
                               if (LoadCourse(load, rec)) ++CourseCount;
                               else delete rec;
                             }) &&
         LoadFile<GameRec>(Games, GamesFd, note, DecodeGame,
                           [load = GameLoad()](GameRec* rec) mutable {
                             LoadGame(load, rec);
                             ++GameCount;
                           });
}

bool SaveDataFiles(StoreFailure& failure) {
  failure = StoreFailure{};
  Failure = &failure;
  return CloseLoaded(PlayersFd, Players) &&
         (!PlayersChanged || SaveFile(Players, PlayerList, EncodePlayer)) &&
         CloseLoaded(CoursesFd, Courses) &&
         (!CoursesChanged || SaveFile(Courses, CourseList, EncodeCourse)) &&
         CloseLoaded(GamesFd, Games) && (!GamesChanged || SaveFile(Games, GameList, EncodeGame));
}
