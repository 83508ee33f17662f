// Running out of memory while a file out of list order loads: the records
// are held back for a sort, and where the memory for holding or sorting
// them runs out the insert scan places them all the same. A record that
// finds no memory of its own stops the load with error 203. Either way no
// record is lost or linked twice, and none is leaked.
#include <gtest/gtest.h>

#include <string>

#include "app/state.h"
#include "memory/failing_new.h"
#include "store/files/data_dir.h"
#include "store/lists/lists.h"

namespace {
using LoadOutOfMemoryTest = DataDirTest;

TEST_F(LoadOutOfMemoryTest, ARecordPlacedWithoutTheSortIsPlacedAsTheScanPlacesIt) {
  // Out of order from the second record on, with names that differ in
  // letter case only and exact duplicates to refuse.
  const char* const lasts[] = {"Lee", "lee", "Kay", "LEE", "Kay", "Ash", "lee", "Kay", "Zed"};
  Bytes players;
  for (int i = 0; i < 40; ++i)
    players = Concat({players, PlayerImage(i % 3 ? "Ann" : "ann", lasts[i * 7 % 9])});
  WriteBytes("golf.plr", players);
  WriteBytes("golf.crs", {});
  WriteBytes("golf.gam", {});

  InitState();
  StoreFailure failure;
  CountAllocations();
  ASSERT_TRUE(LoadDataFiles(failure, [](std::string_view) {}));
  const long made = AllocationsMade();
  const Bytes loaded = PlayerListImage();
  const std::int16_t count = PlayerCount;
  ASSERT_LT(count, 40);  // duplicates were refused

  int placedWithout = 0;
  for (bool only : {true, false})
    for (long k = 1; k <= made; ++k) {
      SCOPED_TRACE((only ? "allocation " : "allocations from ") + std::to_string(k));
      InitState();
      FailAllocationsFrom(k, only);
      const bool whole = LoadDataFiles(failure, [](std::string_view) {});
      CountAllocations();
      if (!whole) {
        EXPECT_EQ(failure.Code, 203);
        continue;
      }
      ++placedWithout;
      EXPECT_EQ(PlayerListImage(), loaded);
      EXPECT_EQ(PlayerCount, count);
    }
  EXPECT_GT(placedWithout, 0);  // some failures fell on the sort's memory
  InitState();
}
}  // namespace
