// A record type whose arena needs a new slab when none can be had: new
// throws std::bad_alloc and the no-throw form gives nullptr, and the add
// dialogue's free-memory test refuses before its first prompt.
#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "entry/room.h"
#include "failing_new.h"
#include "store/lists/records.h"

namespace {
TEST(RecordArenaMemoryTest, ARecordWithoutASlabToComeFromIsRefused) {
  CountAllocations();
  std::vector<CourseRec*> made;
  made.reserve(2048);
  FailAllocationsFrom(1, false);
  // What the free list and the last slab still hold comes first.
  CourseRec* course = nullptr;
  while ((course = new (std::nothrow) CourseRec) != nullptr && made.size() < 2048) made.push_back(course);
  EXPECT_EQ(course, nullptr);
  EXPECT_THROW(delete new CourseRec, std::bad_alloc);
  EXPECT_FALSE(RoomForOneMore<CourseRec>(0, "Unable to add course -- insufficient memory"));
  CountAllocations();
  EXPECT_TRUE(RoomForOneMore<CourseRec>(0, "Unable to add course -- insufficient memory"));
  for (CourseRec* each : made) delete each;
}
}  // namespace
