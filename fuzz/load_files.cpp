// Fuzz target: arbitrary bytes as the three data files. The loader must take
// any whole records without a sanitizer report, build ordered lists with no
// duplicate players or courses, and a save of what it loaded must load back
// to the very same images.
//
// Input: byte 0 is the number of player records, byte 1 the number of course
// records, then the player and course records, then the game records. Only
// whole records go into the files: a fragment stops the program by design.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/state.h"
#include "fuzz_folder.h"
#include "store/files/datafiles.h"
#include "store/lists/lists.h"
#include "store/files/record_codec.h"

namespace {

// The files here are whole records in place: a failure is a fault.
void LoadOrAbort() {
  StoreFailure failure;
  if (!LoadDataFiles(failure, [](std::string_view) {})) abort();
}
void SaveOrAbort() {
  SaveReport report;
  if (!SaveDataFiles(report)) abort();
}
using fuzz_folder::Bytes;
using fuzz_folder::ReadFile;
using fuzz_folder::WriteFile;

template <typename Rec>
Bytes ImageOfList(Rec& list, std::size_t size, void (*encode)(const Rec&, std::uint8_t*)) {
  Bytes all;
  for (Rec* rec = list.Next; rec != &list; rec = rec->Next) {
    all.resize(all.size() + size);
    encode(*rec, all.data() + all.size() - size);
  }
  return all;
}

// Along Next no record sorts before its predecessor; duplicates only where
// allowed.
template <typename Rec, typename Before, typename Same>
void CheckOrder(Rec& list, std::int16_t count, Before before, Same same) {
  std::int16_t seen = 0;
  for (Rec* rec = list.Next; rec != &list; rec = rec->Next, ++seen) {
    if (rec->Next->Prev != rec) abort();
    if (rec->Prev != &list && (before(*rec, *rec->Prev) || same(*rec, *rec->Prev))) abort();
  }
  if (seen != count) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_folder::Enter();
  if (size < 2) return 0;
  std::size_t rest = size - 2;
  std::size_t playerBytes = std::min<std::size_t>(data[0], rest / PlayerRecordSize) * PlayerRecordSize;
  rest -= playerBytes;
  std::size_t courseBytes = std::min<std::size_t>(data[1], rest / CourseRecordSize) * CourseRecordSize;
  rest -= courseBytes;
  std::size_t gameBytes = rest / GameRecordSize * GameRecordSize;
  const std::uint8_t* at = data + 2;
  WriteFile("golf.plr", at, playerBytes);
  WriteFile("golf.crs", at + playerBytes, courseBytes);
  WriteFile("golf.gam", at + playerBytes + courseBytes, gameBytes);

  InitState();
  LoadOrAbort();
  auto samePlayer = [](const PlayerRec& a, const PlayerRec& b) {
    return NamesIdentical(a.FirstName, b.FirstName) && NamesIdentical(a.LastName, b.LastName);
  };
  auto sameCourse = [](const CourseRec& a, const CourseRec& b) {
    return NamesIdentical(a.Name, b.Name);
  };
  auto anyGame = [](const GameRec&, const GameRec&) { return false; };
  CheckOrder(PlayerList, PlayerCount, PlayerBefore, samePlayer);
  CheckOrder(CourseList, CourseCount, CourseBefore, sameCourse);
  CheckOrder(GameList, GameCount, GameBefore, anyGame);
  if (static_cast<std::size_t>(GameCount) != gameBytes / GameRecordSize) abort();

  PlayersChanged = CoursesChanged = GamesChanged = true;
  SaveOrAbort();
  Bytes players = ReadFile("golf.plr"), courses = ReadFile("golf.crs"), games = ReadFile("golf.gam");
  if (players != ImageOfList(PlayerList, PlayerRecordSize, EncodePlayer)) abort();

  // What was saved loads back to the same lists.
  InitState();
  LoadOrAbort();
  if (ImageOfList(PlayerList, PlayerRecordSize, EncodePlayer) != players) abort();
  if (ImageOfList(CourseList, CourseRecordSize, EncodeCourse) != courses) abort();
  if (ImageOfList(GameList, GameRecordSize, EncodeGame) != games) abort();
  InitState();
  return 0;
}
