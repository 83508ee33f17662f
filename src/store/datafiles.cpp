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

#include "shell/console.h"
#include "shell/state.h"
#include "shell/stop.h"
#include "store/file_layer.h"
#include "store/lists.h"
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

[[noreturn]] void Stop(int code, const char* operation, const DataFile& file) {
  RuntimeErrorStop(code, std::string(operation) + " " + file.Name);
}

// The error number of the failed call, never 0 (a stop must not exit 0).
int Errno() { return errno != 0 ? errno : EIO; }

// Opens the file for reading and writing; only a missing one is created.
int OpenForLoad(const DataFile& file) {
  int fd = LayerOpen(file.Name, O_RDWR);
  if (fd >= 0) return fd;
  if (errno != ENOENT) Stop(Errno(), "open", file);
  WriteText(file.Message);
  NewLine();
  fd = LayerOpen(file.Name, O_RDWR | O_CREAT | O_EXCL, 0666);
  if (fd < 0) Stop(Errno(), "create", file);
  return fd;
}

// Reads the file record by record and hands each new record to take.
template <typename Rec, typename Take>
int LoadFile(const DataFile& file, void (*decode)(const std::uint8_t*, Rec&), Take take) {
  const std::size_t size = file.RecordSize;
  int fd = OpenForLoad(file);
  // A file with more records than a count holds changes nothing.
  struct stat info {};
  if (fstat(fd, &info) == 0 && static_cast<std::uint64_t>(info.st_size) / size > MaxRecords)
    Stop(ErrorMemory, "load", file);

  const std::size_t capacity = BlockBytes / size * size;
  std::size_t filled = 0;
  long records = 0;
  for (;;) {
    ssize_t got = LayerRead(fd, Block + filled, capacity - filled);
    if (got < 0) Stop(ErrorRead, "read", file);
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
    std::size_t whole = filled / size;
    for (std::size_t i = 0; i < whole; ++i) {
      if (++records > MaxRecords) Stop(ErrorMemory, "load", file);
      Rec* rec = new (std::nothrow) Rec;
      if (rec == nullptr) Stop(ErrorMemory, "load", file);
      decode(Block + i * size, *rec);
      take(rec);
    }
    filled -= whole * size;
    std::memmove(Block, Block + whole * size, filled);
  }
  // The whole records before a fragment are loaded; the fragment stops.
  if (filled != 0) Stop(ErrorRead, "read", file);
  return fd;
}

void CloseLoaded(int& fd, const DataFile& file) {
  if (fd < 0) return;
  int result = LayerClose(fd);
  fd = -1;
  if (result != 0) Stop(Errno(), "close", file);
}

// Leaves no temporary file behind a failed save, then stops.
[[noreturn]] void AbandonSave(int tempFd, int code, const char* operation, const DataFile& file) {
  if (tempFd >= 0) ::close(tempFd);
  ::unlink(file.TempName);
  Stop(code, operation, file);
}

// The mode (and owner, where this process may set it) of the file replaced.
void TakeOverAttributes(int tempFd, const DataFile& file) {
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
    AbandonSave(tempFd, Errno(), "stat", file);
  }
  if (fchmod(tempFd, mode) != 0) AbandonSave(tempFd, Errno(), "chmod", file);
}

void SyncDirectory(const DataFile& file) {
  int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) Stop(Errno(), "open directory of", file);
  if (LayerFsync(fd) != 0) {
    int code = Errno();
    ::close(fd);
    Stop(code, "fsync directory of", file);
  }
  ::close(fd);
}

// Writes the list in list order as the file's new image.
template <typename Rec>
void SaveFile(const DataFile& file, Rec& list, void (*encode)(const Rec&, std::uint8_t*)) {
  const std::size_t size = file.RecordSize;
  int fd = LayerOpen(file.TempName, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600);
  if (fd < 0) AbandonSave(-1, Errno(), "create", file);
  TakeOverAttributes(fd, file);

  std::size_t block = WriteBlockBytes / size * size;
  if (block == 0) block = size;
  if (block > BlockBytes / size * size) block = BlockBytes / size * size;
  std::size_t filled = 0;
  for (Rec* rec = list.Next; rec != &list; rec = rec->Next) {
    encode(*rec, Block + filled);
    filled += size;
    if (filled == block || rec->Next == &list) {
      if (!LayerWriteAll(fd, Block, filled)) AbandonSave(fd, ErrorWrite, "write", file);
      filled = 0;
    }
  }
  if (LayerFsync(fd) != 0) AbandonSave(fd, Errno(), "fsync", file);
  int closed = LayerClose(fd);
  if (closed != 0) AbandonSave(-1, Errno(), "close", file);
  if (LayerRename(file.TempName, file.Name) != 0) AbandonSave(-1, Errno(), "rename", file);
  SyncDirectory(file);
}
}  // namespace

void LoadDataFiles() {
  // A second load in one process (tests) lets go of the first one's files.
  CloseLoaded(PlayersFd, Players);
  CloseLoaded(CoursesFd, Courses);
  CloseLoaded(GamesFd, Games);
  bool inserted = false;
  std::int16_t pos = 0;
  PlayersFd = LoadFile<PlayerRec>(Players, DecodePlayer, [&](PlayerRec* rec) {
    InsertPlayer(rec, inserted, pos);
    if (inserted) ++PlayerCount;
    else delete rec;
  });
  CoursesFd = LoadFile<CourseRec>(Courses, DecodeCourse, [&](CourseRec* rec) {
    InsertCourse(rec, inserted, pos);
    if (inserted) ++CourseCount;
    else delete rec;
  });
  GamesFd = LoadFile<GameRec>(Games, DecodeGame, [&](GameRec* rec) {
    InsertGame(rec, pos);
    ++GameCount;
  });
}

void SaveDataFiles() {
  CloseLoaded(PlayersFd, Players);
  if (PlayersChanged) SaveFile(Players, PlayerList, EncodePlayer);
  CloseLoaded(CoursesFd, Courses);
  if (CoursesChanged) SaveFile(Courses, CourseList, EncodeCourse);
  CloseLoaded(GamesFd, Games);
  if (GamesChanged) SaveFile(Games, GameList, EncodeGame);
}
