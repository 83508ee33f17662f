// The import of players, courses and games, record by record through the
// dialogues' own rules and the loader's placement (the insert scan's).
#include "exchange/import_records.h"

#include <memory>
#include <memory_resource>
#include <new>
#include <string>
#include <string_view>
#include <unordered_set>

#include "entry/add_game.h"
#include "entry/rating.h"
#include "exchange/import_fields.h"
#include "exchange/import_header.h"
#include "exchange/name_text.h"
#include "exchange/same_games.h"
#include "shell/keyboard.h"
#include "store/files/ordered_load.h"
#include "store/lists/lists.h"
#include "store/lists/records_by_names.h"

namespace {
std::string PlayerText(const Name12& first, const Name12& last) {
  return Quoted(Cp437ToUtf8(PlayerFullName(first, last)));
}

// Each list's room for one more: a full count, or no memory for a record.
template <typename Rec>
bool MakeRecord(std::int16_t count, const char* singular, const char* plural,
                std::unique_ptr<Rec>& rec, std::string& fault) {
  // The count is an int16_t that the caller raises once the record is handed over, so a full list
  // is refused before a record is made.
  if (count >= MaxRecords) {
    fault = std::string("the ") + singular + " list is full: it holds at most 32767 " + plural;
    return false;
  }
  // nothrow turns a lack of memory into a null pointer, and so into a fault on this row instead of
  // an exception.
  rec.reset(new (std::nothrow) Rec);
  if (rec == nullptr) fault = std::string("no memory for another ") + singular;
  return rec != nullptr;
}

// The rows of one list's import in the order they came, each record with
// its line, so that a duplicate found only when the load places the rows
// is named by its line, as the dialogue refuses it when it is typed.
template <typename Rec>
using RowLines = std::vector<std::pair<const Rec*, long>>;

bool ImportPlayer(const CsvRecord& row, const std::size_t* at, PlayerLoad& load,
                  RowLines<PlayerRec>& lines, std::string& fault) {
  std::unique_ptr<PlayerRec> rec;
  if (!MakeRecord(PlayerCount, "player", "players", rec, fault)) return false;
  if (!ReadName(row.Fields[at[0]], "first name", rec->FirstName, fault) ||
      !ReadName(row.Fields[at[1]], "last name", rec->LastName, fault))
    return false;
  if (rec->FirstName.Len == 0 && rec->LastName.Len == 0) {
    fault = "a player needs a first or a last name";
    return false;
  }
  lines.emplace_back(rec.get(), row.Line);
  LoadRecord(load, rec.release());
  ++PlayerCount;
  PlayersChanged = true;
  return true;
}

bool ImportCourse(const CsvRecord& row, const std::size_t* at, CourseLoad& load,
                  RowLines<CourseRec>& lines, std::string& fault) {
  std::unique_ptr<CourseRec> rec;
  if (!MakeRecord(CourseCount, "course", "courses", rec, fault)) return false;
  if (!ReadName(row.Fields[at[0]], "course name", rec->Name, fault)) return false;
  if (rec->Name.Len == 0) {
    fault = "a course needs a name";
    return false;
  }
  const std::string& rating = row.Fields[at[1]];
  if (!CheckUtf8(rating, "rating", fault)) return false;
  if (!ParseRating(rating, rec->Rating)) {
    fault = "rating " + Quoted(rating) + " is not a rating (a number such as 72.3)";
    return false;
  }
  lines.emplace_back(rec.get(), row.Line);
  LoadRecord(load, rec.release());
  ++CourseCount;
  CoursesChanged = true;
  return true;
}

std::string RefusalText(const PlayerRec& rec) {
  return "player " + PlayerText(rec.FirstName, rec.LastName) + " is listed already";
}
std::string RefusalText(const CourseRec& rec) {
  return "course " + Quoted(NameToUtf8(rec.Name)) + " is listed already";
}

// The load's duplicates, the first row the scan refuses first: false with
// the fault naming that row's line when there is one. Either way the
// refused records are released and no longer counted.
template <typename Order>
bool NoneRefused(ListLoad<Order>& load, const RowLines<typename Order::Rec>& lines,
                 std::int16_t& count, CsvFault& fault) {
  if (load.Refused.empty()) return true;
  const std::unordered_set<const typename Order::Rec*> refused(load.Refused.begin(),
                                                               load.Refused.end());
  for (const auto& [rec, line] : lines)
    if (refused.contains(rec)) {
      fault = {line, RefusalText(*rec)};
      break;
    }
  count = static_cast<std::int16_t>(count - static_cast<std::int16_t>(load.Refused.size()));
  for (auto* rec : load.Refused) delete rec;
  load.Refused.clear();
  return false;
}

// The players and courses a game may name: those listed before the import,
// with the sets' nodes taken from one growing buffer (one allocation a node
// was a third of the import of the largest club).
template <typename Rec>
using ListedSet = std::pmr::unordered_set<const Rec*, RecordsByNames, RecordsByNames>;

// Nodes must stay the first member: both sets are built with its address, and members are
// destroyed in reverse order, so the sets go before the memory of their nodes.
struct Listed {
  std::pmr::monotonic_buffer_resource Nodes;
  ListedSet<PlayerRec> Players{&Nodes};
  ListedSet<CourseRec> Courses{&Nodes};
};

// Each list is a ring through its head, so a walk ends on meeting the head again, and an empty
// list adds nothing. Of courses with equal names the set keeps the first in the list, whose rating
// the games then use.
void ListNow(Listed& listed) {
  listed.Players.reserve(static_cast<std::size_t>(PlayerCount));
  listed.Courses.reserve(static_cast<std::size_t>(CourseCount));
  for (PlayerRec* p = PlayerList.Next; p != &PlayerList; p = p->Next) listed.Players.insert(p);
  for (CourseRec* c = CourseList.Next; c != &CourseList; c = c->Next) listed.Courses.insert(c);
}

bool ImportGame(const CsvRecord& row, const std::size_t* at, const Listed& listed,
                const ListedGames& listedGames, GameLoad& load, int& sameAsListed,
                std::string& fault) {
  std::unique_ptr<GameRec> rec;
  if (!MakeRecord(GameCount, "game", "games", rec, fault)) return false;
  GameRec& game = *rec;
  if (!ReadDate(row.Fields[at[0]], game, fault) ||
      !ReadName(row.Fields[at[1]], "first name", game.FirstName, fault) ||
      !ReadName(row.Fields[at[2]], "last name", game.LastName, fault) ||
      !ReadName(row.Fields[at[3]], "course name", game.CourseName, fault))
    return false;
  if (!listed.Players.contains(KeyOf(game.FirstName, game.LastName))) {
    fault = "player " + PlayerText(game.FirstName, game.LastName) +
            " is not listed (import the players first)";
    return false;
  }
  const auto listedCourse = listed.Courses.find(KeyOf(game.CourseName));
  if (listedCourse == listed.Courses.end()) {
    fault = "course " + Quoted(NameToUtf8(game.CourseName)) +
            " is not listed (import the courses first)";
    return false;
  }
  const std::string& score = row.Fields[at[4]];
  if (!CheckUtf8(score, "score", fault)) return false;
  if (!ParseNumber16(score, game.Score)) {
    fault = "score " + Quoted(score) + " is not a number";
    return false;
  }
  game.Differential = GameDifferential(game.Score, (*listedCourse)->Rating);
  game.HcpStatus = HcpNotComputed;
  // A game is never refused as a duplicate, as the dialogue refuses none: a
  // file of games in any order is placed by the load's sort once the last
  // row is read. One that is the same as a listed game is only counted.
  if (IsListedGame(listedGames, game)) ++sameAsListed;
  LoadRecord(load, rec.release());
  ++GameCount;
  GamesChanged = true;
  return true;
}

// An import under way: the kind, where its columns are, and its list's load.
struct KindImport {
  ExchangeKind Kind = ExchangeKind::Players;
  std::size_t At[5] = {};
  PlayerLoad PlayerLoading;
  CourseLoad CourseLoading;
  GameLoad GameLoading;
  RowLines<PlayerRec> PlayerLines;
  RowLines<CourseRec> CourseLines;
  Listed Names;  // for games
  ListedGames Games;
  int SameAsListed = 0;
  KindImport() { PlayerLoading.KeepRefused = CourseLoading.KeepRefused = true; }
};

template <std::size_t N>
bool FindKindColumns(const CsvRecord& header, const Columns& columns,
                     const std::string_view (&names)[N], KindImport& import, CsvFault& fault) {
  static_assert(N <= sizeof KindImport::At / sizeof(std::size_t));
  return FindColumns(header, columns, names, import.At, fault);
}

bool StartKind(const CsvRecord& header, const Columns& columns, KindImport& import,
               CsvFault& fault) {
  static constexpr std::string_view players[] = {column::FirstName, column::LastName};
  static constexpr std::string_view courses[] = {column::Name, column::Rating};
  static constexpr std::string_view games[] = {column::Date, column::FirstName, column::LastName,
                                               column::Course, column::Score};
  switch (import.Kind) {
    case ExchangeKind::Players: return FindKindColumns(header, columns, players, import, fault);
    case ExchangeKind::Courses: return FindKindColumns(header, columns, courses, import, fault);
    case ExchangeKind::Games:
      if (!FindKindColumns(header, columns, games, import, fault)) return false;
      ListNow(import.Names);
      ListGamesNow(import.Games);
      return true;
    case ExchangeKind::Handicaps: break;
  }
  fault = {header.Line, "handicaps are worked out, never imported"};
  return false;
}

bool ImportRow(KindImport& import, const CsvRecord& row, std::string& what) {
  switch (import.Kind) {
    case ExchangeKind::Players:
      return ImportPlayer(row, import.At, import.PlayerLoading, import.PlayerLines, what);
    case ExchangeKind::Courses:
      return ImportCourse(row, import.At, import.CourseLoading, import.CourseLines, what);
    case ExchangeKind::Games:
      return ImportGame(row, import.At, import.Names, import.Games, import.GameLoading,
                        import.SameAsListed, what);
    case ExchangeKind::Handicaps: break;
  }
  return false;
}
}  // namespace

bool ImportCsv(ExchangeKind kind, std::string_view text, ImportTally& tally, CsvFault& fault) {
  tally = {};
  int& added = tally.Added;
  // A spreadsheet's "Unicode text" begins with the byte order mark of UTF-16.
  if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) {
    fault = {1, std::string("the file is UTF-16 text: ") + SaveAsUtf8};
    return false;
  }
  bool headed = false;
  Columns columns;
  KindImport import;
  import.Kind = kind;
  const bool read = ReadCsv(
      text,
      [&](const CsvRecord& record, CsvFault& stop) {
        if (!headed) {
          headed = true;
          return ReadHeader(record, columns, stop) && StartKind(record, columns, import, stop);
        }
        std::string what;
        if (record.Fields.size() != columns.Count) {
          what = std::to_string(record.Fields.size()) + " fields where the header has " +
                 std::to_string(columns.Count);
        } else if (ImportRow(import, record, what)) {
          ++added;
          return true;
        }
        stop = {record.Line, what};
        return false;
      },
      fault);
  // The records held back by the load are placed even after a refused row,
  // so that every record read is in its list, to be saved or released. A
  // duplicate among them came before the refused row, and is named instead.
  FinishLoad(import.PlayerLoading);
  FinishLoad(import.CourseLoading);
  FinishLoad(import.GameLoading);
  tally.SameAsListed = import.SameAsListed;
  if (!NoneRefused(import.PlayerLoading, import.PlayerLines, PlayerCount, fault) ||
      !NoneRefused(import.CourseLoading, import.CourseLines, CourseCount, fault))
    return false;
  if (!read) return false;
  if (!headed) {
    fault = {1, "the file is empty: it needs a header row naming its columns"};
    return false;
  }
  return true;
}
