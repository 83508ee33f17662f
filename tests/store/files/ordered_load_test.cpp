// Ordered loading against the insert scan: on many random files full of
// names that differ in letter case only, exact duplicates, equal keys and
// length bytes above 12, in list order, in reverse, nearly in order and in
// any order, both give the same lists, the same drops and the same counts.
#include "store/files/ordered_load.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "app/state.h"
#include "store/files/data_dir.h"
#include "store/files/datafiles.h"
#include "store/lists/lists.h"
#include "store/files/record_codec.h"

namespace {
// Names for the records; a length byte above 12 still means 12 characters,
// so the last three are identical to one another.
Name12 Pick(std::mt19937& rng, const std::vector<std::string>& texts) {
  Name12 name = MakeName(texts[rng() % texts.size()]);
  if (name.Len == NameCapacity && rng() % 2) name.Len = static_cast<std::uint8_t>(13 + rng() % 243);
  return name;
}
const std::vector<std::string> Firsts = {"Ann", "ann",  "ANN", "Al",           "",
                                         "Zed", "Bo b", "bob", "ABCDEFGHIJKL", "abcdefghijkl"};
const std::vector<std::string> Lasts = {"Lee",    "LEE",   "lee", "Smith",        "SMITH",
                                        "Mc Gee", "McGee", "",    "LONGLASTNAME", "longlastname"};
const std::vector<std::string> Courses = {"Oak", "oak", "OAK",          "Oak Hill",    "oak hill",
                                          "Elm", "",    "Twelve Holes", "TWELVE HOLES"};

// Each record carries its place in the file, so a list tells which records
// it holds and in what order: Spare for players, Rating for courses, Score
// for games.
PlayerRec RandomPlayer(std::mt19937& rng) {
  PlayerRec rec;
  rec.FirstName = Pick(rng, Firsts);
  rec.LastName = Pick(rng, Lasts);
  return rec;
}
CourseRec RandomCourse(std::mt19937& rng) {
  CourseRec rec;
  rec.Name = Pick(rng, Courses);
  return rec;
}
GameRec RandomGame(std::mt19937& rng) {
  GameRec rec;
  rec.FirstName = Pick(rng, Firsts);
  rec.LastName = Pick(rng, Lasts);
  rec.CourseName = Pick(rng, Courses);
  rec.Year = static_cast<std::int16_t>(rng() % 3 == 0 ? -1 : 2000 + rng() % 2);
  rec.Month = static_cast<std::int16_t>(1 + rng() % 2);
  rec.Day = static_cast<std::int16_t>(1 + rng() % 2);
  return rec;
}

void Tag(PlayerRec& rec, int id) {
  rec.Spare[0] = static_cast<std::uint8_t>(id);
  rec.Spare[1] = static_cast<std::uint8_t>(id >> 8);
}
void Tag(CourseRec& rec, int id) {
  rec.Rating.Bytes = {
      0, 0, 0, 0, static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id >> 8)};
}
void Tag(GameRec& rec, int id) { rec.Score = static_cast<std::int16_t>(id); }
int TagOf(const PlayerRec& rec) { return rec.Spare[0] | rec.Spare[1] << 8; }
int TagOf(const CourseRec& rec) { return rec.Rating.Bytes[4] | rec.Rating.Bytes[5] << 8; }
int TagOf(const GameRec& rec) { return rec.Score; }

// The tags along Next, checking the Prev links on the way.
template <typename Rec>
std::vector<int> Tags(Rec& list) {
  std::vector<int> tags;
  for (Rec* rec = list.Next; rec != &list; rec = rec->Next) {
    EXPECT_EQ(rec->Next->Prev, rec);
    tags.push_back(TagOf(*rec));
  }
  EXPECT_EQ(list.Next->Prev, &list);
  return tags;
}

// Exact copies, as the duplicate test compares records.
bool SameNames(const PlayerRec& a, const PlayerRec& b) {
  return NamesIdentical(a.FirstName, b.FirstName) && NamesIdentical(a.LastName, b.LastName);
}
bool SameNames(const CourseRec& a, const CourseRec& b) { return NamesIdentical(a.Name, b.Name); }
bool SameNames(const GameRec&, const GameRec&) { return false; }

// A file's records: drawn at random, with exact copies of earlier ones, and
// laid out in one of the orders a file may have. List order is the order
// the insert scan gives the records, each refused copy right after its twin.
enum class Layout { Random, ListOrder, Reversed, NearlyInOrder, UpThenDown };

template <typename Rec, typename Make, typename Insert>
std::vector<Rec> MakeFile(std::mt19937& rng, Make make, Insert insert, Rec& list, int size,
                          Layout layout) {
  std::vector<Rec> records;
  for (int i = 0; i < size; ++i) {
    if (!records.empty() && rng() % 5 == 0)
      records.push_back(records[rng() % records.size()]);
    else
      records.push_back(make(rng));
  }
  if (layout != Layout::Random) {
    InitState();
    std::vector<Rec> refused;
    for (Rec& rec : records) {
      Rec* copy = new Rec(rec);
      if (!insert(copy)) {
        refused.push_back(rec);
        delete copy;
      }
    }
    std::vector<Rec> ordered;
    for (Rec* rec = list.Next; rec != &list; rec = rec->Next) ordered.push_back(*rec);
    InitState();
    for (const Rec& copy : refused) {
      auto twin = std::find_if(ordered.rbegin(), ordered.rend(),
                               [&](const Rec& rec) { return SameNames(rec, copy); });
      ordered.insert(twin.base(), copy);
    }
    records = ordered;
    if (layout == Layout::Reversed) std::reverse(records.begin(), records.end());
    if (layout == Layout::NearlyInOrder)
      for (int swaps = 0; swaps < 3; ++swaps)
        std::swap(records[rng() % records.size()], records[rng() % records.size()]);
    if (layout == Layout::UpThenDown) {  // every other record going up, the rest coming down
      std::vector<Rec> upDown;
      for (std::size_t i = 0; i < records.size(); i += 2) upDown.push_back(records[i]);
      for (std::size_t i = records.size() / 2 * 2 - 1; i < records.size(); i -= 2)
        upDown.push_back(records[i]);
      records = upDown;
    }
  }
  for (std::size_t i = 0; i < records.size(); ++i) Tag(records[i], static_cast<int>(i));
  return records;
}

// Loads the records both ways; the same tags in the same order, and the
// same count. A load that keeps what it refuses (as an import does) keeps
// exactly the records the scan refuses, and links the same list.
template <typename Order, typename Rec, typename Insert>
void ExpectSameAsScan(const std::vector<Rec>& records, Insert insert, Rec& list,
                      std::int16_t& count) {
  InitState();
  std::vector<int> scanRefused;
  for (const Rec& rec : records) {
    Rec* copy = new Rec(rec);
    if (insert(copy)) {
      ++count;
    } else {
      scanRefused.push_back(TagOf(*copy));
      delete copy;
    }
  }
  std::vector<int> scanned = Tags(list);
  std::int16_t scannedCount = count;

  for (bool keepRefused : {false, true}) {
    SCOPED_TRACE(keepRefused ? "refusals kept" : "refusals released");
    InitState();
    ListLoad<Order> load;
    load.KeepRefused = keepRefused;
    for (const Rec& rec : records) LoadRecord(load, new Rec(rec));
    count = static_cast<std::int16_t>(FinishLoad(load));
    EXPECT_EQ(Tags(list), scanned);
    EXPECT_EQ(count, scannedCount);
    EXPECT_EQ(static_cast<std::size_t>(count), scanned.size());
    std::vector<int> refused;
    for (Rec* rec : load.Refused) {
      refused.push_back(TagOf(*rec));
      delete rec;
    }
    std::sort(refused.begin(), refused.end());
    EXPECT_EQ(refused, keepRefused ? scanRefused : std::vector<int>{});
  }
}

bool ScanPlayer(PlayerRec* rec) {
  bool inserted = false;
  std::int16_t pos = 0;
  InsertPlayer(rec, inserted, pos);
  return inserted;
}
bool ScanCourse(CourseRec* rec) {
  bool inserted = false;
  std::int16_t pos = 0;
  InsertCourse(rec, inserted, pos);
  return inserted;
}
bool ScanGame(GameRec* rec) {
  std::int16_t pos = 0;
  InsertGame(rec, pos);
  return true;
}
const Layout Layouts[] = {Layout::Random, Layout::ListOrder, Layout::Reversed,
                          Layout::NearlyInOrder, Layout::UpThenDown};

struct OrderedLoadTest : ::testing::Test {
  void SetUp() override { InitState(); }
  void TearDown() override { InitState(); }
};

TEST_F(OrderedLoadTest, ManyRandomFilesLoadAsTheInsertScanLoadsThem) {
  std::mt19937 rng(20240601);
  for (int trial = 0; trial < 400; ++trial) {
    Layout layout = Layouts[trial % 5];
    int size = 1 + static_cast<int>(rng() % (trial < 300 ? 40 : 400));
    SCOPED_TRACE("trial " + std::to_string(trial) + ", " + std::to_string(size) + " records");
    ExpectSameAsScan<PlayerOrder>(MakeFile(rng, RandomPlayer, ScanPlayer, PlayerList, size, layout),
                                  ScanPlayer, PlayerList, PlayerCount);
    ExpectSameAsScan<CourseOrder>(MakeFile(rng, RandomCourse, ScanCourse, CourseList, size, layout),
                                  ScanCourse, CourseList, CourseCount);
    ExpectSameAsScan<GameOrder>(MakeFile(rng, RandomGame, ScanGame, GameList, size, layout),
                                ScanGame, GameList, GameCount);
    if (HasFailure()) return;
  }
}

// Names of many distinct kinds, with runs and duplicates far apart: a few
// thousand records in each order.
TEST_F(OrderedLoadTest, LargeFilesInEveryLayout) {
  std::mt19937 rng(99);
  auto player = [](std::mt19937& r) {
    PlayerRec rec;
    std::string last =
        std::string(1, static_cast<char>("AaBb"[r() % 4])) + std::to_string(r() % 300);
    rec.LastName = MakeName(last);
    rec.FirstName =
        MakeName(std::string(1, static_cast<char>("XxY"[r() % 3])) + std::to_string(r() % 5));
    return rec;
  };
  auto game = [](std::mt19937& r) {
    GameRec rec;
    rec.Year = static_cast<std::int16_t>(1990 + r() % 10);
    rec.Month = static_cast<std::int16_t>(1 + r() % 12);
    rec.Day = static_cast<std::int16_t>(1 + r() % 3);
    rec.CourseName = MakeName(r() % 2 ? "Oak" : "OAK");
    rec.LastName = MakeName(std::string(r() % 2 ? "Lee" : "LEE") + std::to_string(r() % 4));
    rec.FirstName = MakeName(r() % 2 ? "Ann" : "ann");
    return rec;
  };
  for (Layout layout : Layouts) {
    SCOPED_TRACE(static_cast<int>(layout));
    ExpectSameAsScan<PlayerOrder>(MakeFile(rng, player, ScanPlayer, PlayerList, 4000, layout),
                                  ScanPlayer, PlayerList, PlayerCount);
    ExpectSameAsScan<GameOrder>(MakeFile(rng, game, ScanGame, GameList, 4000, layout), ScanGame,
                                GameList, GameCount);
  }
}

// Through the data files themselves: a file in reverse list order loads as
// the scan loads it, and the save writes it back in list order.
using OrderedFilesTest = DataDirTest;

TEST_F(OrderedFilesTest, FilesOutOfOrderLoadAsTheScanAndSaveInListOrder) {
  std::mt19937 rng(5);
  std::vector<PlayerRec> players =
      MakeFile(rng, RandomPlayer, ScanPlayer, PlayerList, 300, Layout::Reversed);
  std::vector<GameRec> games = MakeFile(rng, RandomGame, ScanGame, GameList, 300, Layout::Random);
  Bytes playerFile(players.size() * PlayerRecordSize), gameFile(games.size() * GameRecordSize);
  for (std::size_t i = 0; i < players.size(); ++i)
    EncodePlayer(players[i], &playerFile[i * PlayerRecordSize]);
  for (std::size_t i = 0; i < games.size(); ++i)
    EncodeGame(games[i], &gameFile[i * GameRecordSize]);
  WriteBytes("golf.plr", playerFile);
  WriteBytes("golf.crs", {});
  WriteBytes("golf.gam", gameFile);

  InitState();
  for (PlayerRec& rec : players) {
    auto* copy = new PlayerRec(rec);
    if (ScanPlayer(copy))
      ++PlayerCount;
    else
      delete copy;
  }
  for (GameRec& rec : games) {
    ScanGame(new GameRec(rec));
    ++GameCount;
  }
  std::vector<int> playerTags = Tags(PlayerList), gameTags = Tags(GameList);
  Bytes playerImage = PlayerListImage(), gameImage = GameListImage();

  InitState();
  StoreFailure failure;
  ASSERT_TRUE(LoadDataFiles(failure, [](std::string_view) {}));
  EXPECT_EQ(Tags(PlayerList), playerTags);
  EXPECT_EQ(Tags(GameList), gameTags);
  EXPECT_EQ(static_cast<std::size_t>(PlayerCount), playerTags.size());
  EXPECT_EQ(static_cast<std::size_t>(GameCount), games.size());
  PlayersChanged = GamesChanged = true;
  SaveReport report;
  ASSERT_TRUE(SaveDataFiles(report));
  EXPECT_EQ(ReadBytes("golf.plr"), playerImage);
  EXPECT_EQ(ReadBytes("golf.gam"), gameImage);
}
}  // namespace
