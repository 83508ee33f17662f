// Loading and saving the data files. Each file is read whole at start, in
// blocks, and held open; a save writes each changed list whole, all of them
// in one save (save_lists.h).
#include "store/files/datafiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "store/files/byte_fields.h"
#include "store/files/file_layer.h"
#include "store/files/file_names.h"
#include "store/files/ordered_load.h"
#include "store/files/read_only.h"
#include "store/files/record_codec.h"
#include "store/lists/lists.h"
#include "store/lists/ring.h"

namespace {
constexpr int ErrorRead = 100;    // a record cannot be read whole
constexpr int ErrorMemory = 203;  // out of memory, or more records than a count holds

// The files stay open from loading to the end of the run (or the next load).
HeldFile HeldPlayers{PlayersFileName, {}}, HeldCourses{CoursesFileName, {}},
    HeldGames{GamesFileName, {}};
HeldFile* const Held[3] = {&HeldPlayers, &HeldCourses, &HeldGames};
// Each file's length and CRC-32 as read at load, and as saved since.
JournalHeaderRec Ties;

struct DataFile {
  int Number;  // 0, 1, 2
  const char* Name;
  const char* Message;  // when it is missing at start
  const char* ViewMessage;  // when it is missing in a read-only view
  std::size_t RecordSize;
  HeldFile* Held;
};

constexpr DataFile Players{0, PlayersFileName, "  File GOLF.PLR does't exist -- creating GOLF.PLR",
                           "  File GOLF.PLR doesn't exist -- empty, not created",
                           PlayerRecordSize, &HeldPlayers};
constexpr DataFile Courses{1, CoursesFileName, "  File GOLF.CRS does't exist -- creating GOLF.CRS",
                           "  File GOLF.CRS doesn't exist -- empty, not created",
                           CourseRecordSize, &HeldCourses};
constexpr DataFile Games{2, GamesFileName, "  File GOLF.GAM does't exist -- creating GOLF.GAM",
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
  FileTieRec& tie = Ties.Files[file.Number];
  for (;;) {
    ssize_t got = LayerRead(fd, Block + filled, capacity - filled);
    if (got < 0) return Fail(ErrorRead, "read", file);
    if (got == 0) break;
    // The tie is of the very bytes read, as a journal's header has it.
    tie.Crc = Crc32(Block + filled, static_cast<std::size_t>(got), tie.Crc);
    tie.Size += static_cast<std::uint64_t>(got);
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
               std::uint64_t& written, std::uint32_t& crc) {
  std::uint8_t* const buffer = WriteBuffer;
  std::size_t block = WriteBlockBytes / size * size;
  if (block == 0) block = size;
  if (block > sizeof WriteBuffer / size * size) block = sizeof WriteBuffer / size * size;
  std::size_t filled = 0;
  written = 0;
  crc = 0;
  for (Rec* rec = list.Next; rec != &list; rec = rec->Next) {
    encode(*rec, buffer + filled);
    filled += size;
    if (filled == block || rec->Next == &list) {
      std::size_t put = 0;
      bool whole = LayerWriteAllAt(fd, buffer, filled, static_cast<off_t>(written), &put);
      crc = Crc32(buffer, put, crc);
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

bool WritePlayers(int fd, std::uint64_t& written, std::uint32_t& crc) {
  return WriteList(fd, PlayerList, PlayerRecordSize, EncodePlayer, written, crc);
}
bool WriteCourses(int fd, std::uint64_t& written, std::uint32_t& crc) {
  return WriteList(fd, CourseList, CourseRecordSize, EncodeCourse, written, crc);
}
bool WriteGames(int fd, std::uint64_t& written, std::uint32_t& crc) {
  return WriteList(fd, GameList, GameRecordSize, EncodeGame, written, crc);
}
}  // namespace

bool OpenDataFiles(StoreFailure& failure) {
  failure = StoreFailure{};
  // All three are opened, and checked to be regular files, before any is
  // created or read.
  for (HeldFile* held : Held)
    if (!OpenExisting(*held, failure)) return false;
  return true;
}

bool ReadDataFiles(StoreFailure& failure, LoadNote note) {
  failure = StoreFailure{};
  Failure = &failure;
  Ties = JournalHeaderRec{};
  return LoadFile<PlayerOrder, DecodePlayer>(Players, note, PlayerCount) &&
         LoadFile<CourseOrder, DecodeCourse>(Courses, note, CourseCount) &&
         LoadFile<GameOrder, DecodeGame>(Games, note, GameCount);
}

bool LoadDataFiles(StoreFailure& failure, LoadNote note) {
  return OpenDataFiles(failure) && ReadDataFiles(failure, note);
}

HeldFile& HeldDataFile(int file) { return *Held[file]; }

void ReleaseDataFiles() {
  for (HeldFile* held : Held) ReleaseHeld(*held);
  Ties = JournalHeaderRec{};
}

const std::string& DataFileUsed(int file) {
  static const std::string Names[] = {PlayersFileName, CoursesFileName, GamesFileName};
  return Held[file]->Path.empty() ? Names[file] : Held[file]->Path;
}

const JournalHeaderRec& LoadedTies() { return Ties; }

bool SaveDataFiles(SaveReport& report) {
  report = SaveReport{};
  if (ReadOnlyView) return true;  // a view saves nothing, whatever changed on the screen
  bool* const changed[3] = {&PlayersChanged, &CoursesChanged, &GamesChanged};
  // A list's image is made only for a list that changed: an unchanged list
  // is never walked at exit.
  ListImage images[3];
  if (PlayersChanged) images[0] = {true, ListBytes(PlayerList, PlayerRecordSize), WritePlayers};
  if (CoursesChanged) images[1] = {true, ListBytes(CourseList, CourseRecordSize), WriteCourses};
  if (GamesChanged) images[2] = {true, ListBytes(GameList, GameRecordSize), WriteGames};
  if (!images[0].Changed && !images[1].Changed && !images[2].Changed) return true;
  if (!SaveLists(Held, images, report, Ties.Files)) return false;
  for (bool* flag : changed) *flag = false;
  return true;
}
