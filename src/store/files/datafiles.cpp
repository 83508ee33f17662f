// Loading and saving the data files. Each file is read whole at start, in
// blocks, and held open; at a save each changed list is written whole (see
// save_file.h), each file on its own.
#include "store/files/datafiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "store/files/data_file_names.h"
#include "store/files/file_layer.h"
#include "store/files/held_file.h"
#include "store/files/journal.h"
#include "store/lists/lists.h"
#include "store/files/ordered_load.h"
#include "store/files/read_only.h"
#include "store/files/record_codec.h"
#include "store/lists/ring.h"
#include "store/files/save_file.h"
#include "store/files/temp_file.h"

namespace {
constexpr int ErrorRead = 100;    // a record cannot be read whole
constexpr int ErrorMemory = 203;  // out of memory, or more records than a count holds

// The files stay open from loading to the end of the run (or the next load).
HeldFile HeldPlayers{PlayersFileName, {}}, HeldCourses{CoursesFileName, {}},
    HeldGames{GamesFileName, {}};

struct DataFile {
  const char* Name;
  const char* Message;  // when it is missing at start
  const char* ViewMessage;  // when it is missing in a read-only view
  std::size_t RecordSize;
  HeldFile* Held;
};

constexpr DataFile Players{PlayersFileName, "  File GOLF.PLR does't exist -- creating GOLF.PLR",
                           "  File GOLF.PLR doesn't exist -- empty, not created",
                           PlayerRecordSize, &HeldPlayers};
constexpr DataFile Courses{CoursesFileName, "  File GOLF.CRS does't exist -- creating GOLF.CRS",
                           "  File GOLF.CRS doesn't exist -- empty, not created",
                           CourseRecordSize, &HeldCourses};
constexpr DataFile Games{GamesFileName, "  File GOLF.GAM does't exist -- creating GOLF.GAM",
                         "  File GOLF.GAM doesn't exist -- empty, not created",
                         GameRecordSize, &HeldGames};

// One block of whole records (of any of the three sizes) for reading.
constexpr std::size_t BlockBytes = 2048 * GameRecordSize;
std::uint8_t Block[BlockBytes];
// The records a save hands to one write call, encoded.
std::uint8_t WriteBuffer[64 * 1024];

// Where the failure of the load in progress is reported.
StoreFailure* Failure = nullptr;

// Records the failure at the file actually used; always false, so a caller
// can return it. Without a reason: a failed read gives the system's, a
// record that finds no room says so.
bool Fail(int code, const char* operation, const DataFile& file, const char* reason = nullptr) {
  const std::string& used = file.Held->Path.empty() ? std::string(file.Name) : file.Held->Path;
  if (reason == nullptr && code == ErrorRead) reason = std::strerror(errno != 0 ? errno : EIO);
  if (reason == nullptr && code == ErrorMemory) reason = "no room for another record";
  return SetStoreFailure(*Failure, code, operation, used, reason);
}

// Creates the file if it was missing, with its message to note; a read-only
// view, or a load without a note, creates nothing and shows an empty list.
bool OpenForLoad(const DataFile& file, LoadNote note) {
  if (file.Held->Fd >= 0) return true;
  if (ReadOnlyView || note == nullptr) {
    if (note != nullptr) note(file.ViewMessage);
    return true;
  }
  note(file.Message);
  return CreateMissing(*file.Held, *Failure);
}

// Reads the file record by record into load. The file stays open, also
// after a failure once it was opened.
template <typename Order, void (*Decode)(const std::uint8_t*, typename Order::Rec&)>
bool ReadRecords(const DataFile& file, LoadNote note, ListLoad<Order>& load) {
  using Rec = typename Order::Rec;
  const std::size_t size = file.RecordSize;
  if (!OpenForLoad(file, note)) return false;
  const int fd = file.Held->Fd;
  if (fd < 0) return true;  // missing, and left missing: an empty list
  // A file with more records than a count holds changes nothing.
  struct stat info {};
  std::uint64_t expected = 0;
  if (fstat(fd, &info) == 0) expected = static_cast<std::uint64_t>(info.st_size) / size;
  if (expected > MaxRecords) return Fail(ErrorMemory, "load", file, "more than 32767 records");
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
      Decode(Block + i * size, *rec);
      LoadRecord(load, rec);
    }
    filled -= whole * size;
    std::memmove(Block, Block + whole * size, filled);
  }
  // The whole records before a fragment are loaded; the fragment stops.
  if (filled != 0) return Fail(ErrorRead, "read", file, "a record cut short");
  return true;
}

// Loads the file into its list and sets the list's count. The records read
// before a failure are placed all the same.
template <typename Order, void (*Decode)(const std::uint8_t*, typename Order::Rec&)>
bool LoadFile(const DataFile& file, LoadNote note, std::int16_t& count) {
  ListLoad<Order> load;
  const bool whole = ReadRecords<Order, Decode>(file, note, load);
  count = static_cast<std::int16_t>(FinishLoad(load));
  return whole;
}

// Writes the list in list order into fd from offset 0, a block at a time.
template <typename Rec>
bool WriteList(int fd, Rec& list, std::size_t size, void (*encode)(const Rec&, std::uint8_t*),
               std::uint64_t& written) {
  std::uint8_t* const buffer = WriteBuffer;
  std::size_t block = WriteBlockBytes / size * size;
  if (block == 0) block = size;
  if (block > sizeof WriteBuffer / size * size) block = sizeof WriteBuffer / size * size;
  std::size_t filled = 0;
  written = 0;
  for (Rec* rec = list.Next; rec != &list; rec = rec->Next) {
    encode(*rec, buffer + filled);
    filled += size;
    if (filled == block || rec->Next == &list) {
      std::size_t put = 0;
      bool whole = LayerWriteAllAt(fd, buffer, filled, static_cast<off_t>(written), &put);
      written += put;
      if (!whole) return false;
      filled = 0;
    }
  }
  return true;
}

// The length of the list's image (walked, not taken from the count).
template <typename Rec>
std::uint64_t ListBytes(Rec& list, std::size_t size) {
  std::uint64_t bytes = 0;
  for (Rec* rec = list.Next; rec != &list; rec = rec->Next) bytes += size;
  return bytes;
}

bool WritePlayers(int fd, std::uint64_t& written) {
  return WriteList(fd, PlayerList, PlayerRecordSize, EncodePlayer, written);
}
bool WriteCourses(int fd, std::uint64_t& written) {
  return WriteList(fd, CourseList, CourseRecordSize, EncodeCourse, written);
}
bool WriteGames(int fd, std::uint64_t& written) {
  return WriteList(fd, GameList, GameRecordSize, EncodeGame, written);
}

// A list's image is made only for a list that changed: an unchanged list is
// never walked at exit.
FileImage PlayersImage() { return {ListBytes(PlayerList, PlayerRecordSize), WritePlayers}; }
FileImage CoursesImage() { return {ListBytes(CourseList, CourseRecordSize), WriteCourses}; }
FileImage GamesImage() { return {ListBytes(GameList, GameRecordSize), WriteGames}; }

// The files a save renamed into place, for the one sync of their folders.
struct Renamed {
  HeldFile* Files[3];
  int Count = 0;
};

// Saves the file if its list changed; a failure goes into report.
void SaveIfChanged(const DataFile& file, bool& changed, FileImage (*image)(),
                   SaveReport& report, Renamed& renamed) {
  if (!changed) return;
  HeldFile& held = *file.Held;
  StoreFailure failure;
  FileSaveResult result;
  // Never loaded in this process (tests): opened here as at start.
  if (held.Path.empty() && !OpenExisting(held, failure))
    result.Code = failure.Code;
  else
    result = SaveHeldFile(held, image());
  if (result.Renamed) renamed.Files[renamed.Count++] = &held;
  if (result.Code == 0) {
    changed = false;
    return;
  }
  report.Failed[report.Count++] = {file.Name, result.Code, result.Incomplete};
}
}  // namespace

bool LoadDataFiles(StoreFailure& failure, LoadNote note) {
  failure = StoreFailure{};
  Failure = &failure;
  // All three are opened, and checked to be regular files, before any is
  // created or read.
  for (const DataFile* file : {&Players, &Courses, &Games})
    if (!OpenExisting(*file->Held, failure)) return false;
  if (!ReadOnlyView)
    for (const DataFile* file : {&Players, &Courses, &Games})
      if (!file->Held->Path.empty()) RemoveStaleTemps(file->Held->Path);
  return LoadFile<PlayerOrder, DecodePlayer>(Players, note, PlayerCount) &&
         LoadFile<CourseOrder, DecodeCourse>(Courses, note, CourseCount) &&
         LoadFile<GameOrder, DecodeGame>(Games, note, GameCount);
}

void ReleaseDataFiles() {
  for (HeldFile* held : {&HeldPlayers, &HeldCourses, &HeldGames}) ReleaseHeld(*held);
}

const std::string& DataFileUsed(int file) {
  static const std::string Names[] = {PlayersFileName, CoursesFileName, GamesFileName};
  const HeldFile* held[] = {&HeldPlayers, &HeldCourses, &HeldGames};
  return held[file]->Path.empty() ? Names[file] : held[file]->Path;
}

bool SaveDataFiles(SaveReport& report) {
  report = SaveReport{};
  if (ReadOnlyView) return true;  // a view saves nothing, whatever changed on the screen
  Renamed renamed;
  SaveIfChanged(Players, PlayersChanged, PlayersImage, report, renamed);
  SaveIfChanged(Courses, CoursesChanged, CoursesImage, report, renamed);
  SaveIfChanged(Games, GamesChanged, GamesImage, report, renamed);
  SyncRenamesOf(renamed.Files, renamed.Count);
  return report.Count == 0;
}
