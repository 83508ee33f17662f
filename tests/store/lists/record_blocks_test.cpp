// Record slots in blocks: growth by doubling, reuse of released slots, the
// blocks given back with the last record, and records of the three types
// made and released through new and delete.
#include "store/lists/record_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "store/lists/records.h"

namespace {
struct Wide {
  std::uint64_t Words[9];
};

TEST(RecordBlocksTest, BlocksDoubleAndGoBackWithTheLastRecord) {
  RecordBlocks blocks{sizeof(Wide)};
  std::vector<void*> slots;
  std::set<void*> distinct;
  for (std::size_t i = 0; i < FirstBlockSlots * 7 + 1; ++i) {  // 64 + 128 + 256 + 1
    void* slot = TakeRecordSlot(blocks);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(slot) % alignof(Wide), 0u);
    std::memset(slot, static_cast<int>(i), sizeof(Wide));  // whole slot writable
    slots.push_back(slot);
    distinct.insert(slot);
  }
  EXPECT_EQ(distinct.size(), slots.size());
  EXPECT_EQ(BlockCount(blocks), 4u);
  EXPECT_EQ(blocks.Live, slots.size());
  // No slot overlaps another one's bytes.
  for (std::size_t i = 0; i < slots.size(); ++i)
    EXPECT_EQ(static_cast<unsigned char*>(slots[i])[sizeof(Wide) - 1],
              static_cast<unsigned char>(i));

  std::mt19937 rng(7);
  std::shuffle(slots.begin(), slots.end(), rng);
  for (std::size_t i = 0; i + 1 < slots.size(); ++i) ReleaseRecordSlot(blocks, slots[i]);
  EXPECT_EQ(BlockCount(blocks), 4u);  // one record still holds them
  ReleaseRecordSlot(blocks, slots.back());
  EXPECT_EQ(BlockCount(blocks), 0u);
  EXPECT_EQ(blocks.Live, 0u);
  EXPECT_EQ(blocks.FreeSlots, nullptr);
}

// After the small blocks (64 to 2048 slots) come blocks of 2 MiB, each
// on a 2 MiB boundary.
TEST(RecordBlocksTest, LargeBlocksFollowTheSmallOnes) {
  RecordBlocks blocks{sizeof(Wide)};
  std::vector<void*> slots;
  std::size_t small = 0;
  for (std::size_t size = FirstBlockSlots; size <= LastSmallBlockSlots; size *= 2) small += size;
  for (std::size_t i = 0; i < small; ++i) slots.push_back(TakeRecordSlot(blocks));
  EXPECT_EQ(BlockCount(blocks), 6u);
  EXPECT_EQ(NewestBlockSlots(blocks), LastSmallBlockSlots);
  void* first = TakeRecordSlot(blocks);
  slots.push_back(first);
  EXPECT_EQ(BlockCount(blocks), 7u);
  std::size_t large = NewestBlockSlots(blocks);
  EXPECT_GT(large, (LargeBlockBytes - 256) / sizeof(Wide));
  EXPECT_LE(large * sizeof(Wide), LargeBlockBytes);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first) / LargeBlockBytes,
            (reinterpret_cast<std::uintptr_t>(first) + large * sizeof(Wide) - 1) / LargeBlockBytes);
  for (std::size_t i = 1; i < large + 1; ++i) {
    void* slot = TakeRecordSlot(blocks);
    std::memset(slot, 0xAB, sizeof(Wide));
    slots.push_back(slot);
  }
  EXPECT_EQ(BlockCount(blocks), 8u);  // the second large block
  for (void* slot : slots) ReleaseRecordSlot(blocks, slot);
  EXPECT_EQ(BlockCount(blocks), 0u);
  EXPECT_EQ(blocks.Live, 0u);
}

// A load says how many records are coming: they take one block, whole huge
// pages on a 2 MiB boundary, and later records grow the small blocks from
// the start. A run the small blocks hold grows them as before.
TEST(RecordBlocksTest, AnExpectedRunTakesOneBlock) {
  RecordBlocks blocks{sizeof(Wide)};
  const std::size_t run = 30000;  // 2.1 MB of slots
  ExpectRecordSlots(blocks, run);
  std::vector<void*> slots;
  for (std::size_t i = 0; i < run; ++i) {
    void* slot = TakeRecordSlot(blocks);
    ASSERT_NE(slot, nullptr);
    std::memset(slot, static_cast<int>(i), sizeof(Wide));
    slots.push_back(slot);
  }
  ExpectRecordSlots(blocks, 0);
  EXPECT_EQ(BlockCount(blocks), 1u);
  const std::size_t capacity = NewestBlockSlots(blocks);
  EXPECT_GE(capacity, run);
  EXPECT_LE(capacity * sizeof(Wide), 2 * HugePageBytes);
  EXPECT_LT(reinterpret_cast<std::uintptr_t>(slots.front()) % HugePageBytes, 256u);
  for (std::size_t i = 0; i < run; ++i)
    ASSERT_EQ(static_cast<unsigned char*>(slots[i])[sizeof(Wide) - 1],
              static_cast<unsigned char>(i));
  // The rest of the block first, then a small block of the first size.
  for (std::size_t i = run; i < capacity + 1; ++i) slots.push_back(TakeRecordSlot(blocks));
  EXPECT_EQ(BlockCount(blocks), 2u);
  EXPECT_EQ(NewestBlockSlots(blocks), FirstBlockSlots);
  for (void* slot : slots) ReleaseRecordSlot(blocks, slot);
  EXPECT_EQ(BlockCount(blocks), 0u);
  slots.clear();

  ExpectRecordSlots(blocks, SmallBlocksSlots);
  for (std::size_t i = 0; i < FirstBlockSlots + 1; ++i) slots.push_back(TakeRecordSlot(blocks));
  ExpectRecordSlots(blocks, 0);
  EXPECT_EQ(BlockCount(blocks), 2u);
  EXPECT_EQ(NewestBlockSlots(blocks), 2 * FirstBlockSlots);
  for (void* slot : slots) ReleaseRecordSlot(blocks, slot);
  EXPECT_EQ(BlockCount(blocks), 0u);
}

TEST(RecordBlocksTest, ReleasedSlotsAreTakenBeforeNewOnes) {
  RecordBlocks blocks{sizeof(Wide)};
  void* keep = TakeRecordSlot(blocks);
  void* a = TakeRecordSlot(blocks);
  void* b = TakeRecordSlot(blocks);
  ReleaseRecordSlot(blocks, a);
  ReleaseRecordSlot(blocks, b);
  EXPECT_EQ(blocks.Live, 1u);
  EXPECT_EQ(TakeRecordSlot(blocks), b);
  EXPECT_EQ(TakeRecordSlot(blocks), a);
  void* fresh = TakeRecordSlot(blocks);
  EXPECT_TRUE(fresh != a && fresh != b && fresh != keep);
  EXPECT_EQ(BlockCount(blocks), 1u);
  for (void* slot : {keep, a, b, fresh}) ReleaseRecordSlot(blocks, slot);
  EXPECT_EQ(BlockCount(blocks), 0u);
}

TEST(RecordBlocksTest, RecordsOfEveryTypeAreMadeAndReleasedAsBefore) {
  std::vector<GameRec*> games;
  for (int i = 0; i < 1000; ++i) {
    auto* game = i % 2 ? new GameRec : new (std::nothrow) GameRec;
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->HcpStatus, HcpNotComputed);  // the members start as declared
    EXPECT_EQ(game->Next, nullptr);
    game->Score = static_cast<std::int16_t>(i);
    games.push_back(game);
  }
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(games[static_cast<std::size_t>(i)]->Score, i);
  for (GameRec* game : games) delete game;
  auto* player = new PlayerRec{MakeName("Ann"), MakeName("Lee")};
  auto* course = new CourseRec{MakeName("Oak"), {}};
  EXPECT_EQ(NameText(player->LastName), "Lee");
  EXPECT_EQ(NameText(course->Name), "Oak");
  delete player;
  delete course;
}
}  // namespace
