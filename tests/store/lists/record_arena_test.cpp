// Records from their type's arena: a record deleted is the next one made,
// records cut from one slab and the next are whole and apart, and the count
// of live records follows new and delete. With AddressSanitizer a use after
// delete and a second delete still stop the program.
#include "store/lists/record_arena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "store/lists/records.h"

namespace {
TEST(RecordArenaTest, ADeletedRecordIsTheNextMadeAndTheLiveCountFollows) {
  const long live = LiveRecords(RecordKind::Player);
  auto* first = new PlayerRec;
  auto* second = new PlayerRec;
  EXPECT_EQ(LiveRecords(RecordKind::Player), live + 2);
  delete first;
  EXPECT_EQ(LiveRecords(RecordKind::Player), live + 1);
  auto* again = new PlayerRec;
  EXPECT_EQ(again, first);
  // Made afresh: the default member values, whatever the memory held.
  EXPECT_EQ(again->Next, nullptr);
  EXPECT_EQ(again->Spare[0], 0);
  delete again;
  delete second;
  EXPECT_EQ(LiveRecords(RecordKind::Player), live);
}

TEST(RecordArenaTest, RecordsOverSeveralSlabsAreWholeAndApart) {
  const long live = LiveRecords(RecordKind::Game);
  std::vector<GameRec*> games;
  std::set<std::uintptr_t> starts;
  for (int i = 0; i < 3000; ++i) {
    auto* game = new GameRec;
    game->Score = static_cast<std::int16_t>(i);
    game->Next = game;
    games.push_back(game);
    const auto at = reinterpret_cast<std::uintptr_t>(game);
    EXPECT_EQ(at % alignof(GameRec), 0u);
    starts.insert(at);
  }
  // No two overlap: each begins at least a record past the one before.
  for (auto it = starts.begin(); std::next(it) != starts.end(); ++it)
    ASSERT_GE(*std::next(it) - *it, sizeof(GameRec));
  for (int i = 0; i < 3000; ++i) {
    EXPECT_EQ(games[i]->Score, i);
    EXPECT_EQ(games[i]->Next, games[i]);
  }
  for (GameRec* game : games) delete game;
  EXPECT_EQ(LiveRecords(RecordKind::Game), live);
}

TEST(RecordArenaDeathTest, AUseAfterDeleteOrASecondDeleteStops) {
  if (!ArenaPoisonsFreeRecords())
    GTEST_SKIP() << "only a build with AddressSanitizer watches the arena's free records";
  EXPECT_DEATH(
      {
        auto* course = new CourseRec;
        delete course;
        volatile CourseRec* const gone = course;
        [[maybe_unused]] CourseRec* next = gone->Next;
      },
      "use-after-poison");
  EXPECT_DEATH(
      {
        auto* course = new CourseRec;
        delete course;
        delete course;
      },
      "a record was deleted twice");
}
}  // namespace
