// Name helpers shared by every record type, and the records' own new and
// delete on the blocks of each type.
#include "store/lists/records.h"

#include <algorithm>
#include <cstring>

#include "store/lists/record_blocks.h"

namespace {
RecordBlocks PlayerBlocks{sizeof(PlayerRec)};
RecordBlocks CourseBlocks{sizeof(CourseRec)};
RecordBlocks GameBlocks{sizeof(GameRec)};

// A plain new must not give nullptr: it fails as the language's own does.
void* TakeOrThrow(RecordBlocks& blocks) {
  void* slot = TakeRecordSlot(blocks);
  if (slot == nullptr) throw std::bad_alloc();
  return slot;
}
}  // namespace

void* PlayerRec::operator new(std::size_t) { return TakeOrThrow(PlayerBlocks); }
void* PlayerRec::operator new(std::size_t, const std::nothrow_t&) noexcept {
  return TakeRecordSlot(PlayerBlocks);
}
void PlayerRec::operator delete(void* rec) noexcept { ReleaseRecordSlot(PlayerBlocks, rec); }
void PlayerRec::ExpectNew(std::size_t count) noexcept { ExpectRecordSlots(PlayerBlocks, count); }

void* CourseRec::operator new(std::size_t) { return TakeOrThrow(CourseBlocks); }
void* CourseRec::operator new(std::size_t, const std::nothrow_t&) noexcept {
  return TakeRecordSlot(CourseBlocks);
}
void CourseRec::operator delete(void* rec) noexcept { ReleaseRecordSlot(CourseBlocks, rec); }
void CourseRec::ExpectNew(std::size_t count) noexcept { ExpectRecordSlots(CourseBlocks, count); }

void* GameRec::operator new(std::size_t) { return TakeOrThrow(GameBlocks); }
void* GameRec::operator new(std::size_t, const std::nothrow_t&) noexcept {
  return TakeRecordSlot(GameBlocks);
}
void GameRec::operator delete(void* rec) noexcept { ReleaseRecordSlot(GameBlocks, rec); }
void GameRec::ExpectNew(std::size_t count) noexcept { ExpectRecordSlots(GameBlocks, count); }

Name12 MakeName(std::string_view text) {
  Name12 name;
  name.Len = static_cast<std::uint8_t>(std::min<std::size_t>(text.size(), NameCapacity));
  if (name.Len > 0) std::memcpy(name.Ch, text.data(), name.Len);
  return name;
}

std::string_view NameText(const Name12& name) {
  return {name.Ch, static_cast<std::size_t>(NameLength(name))};
}

std::string PlayerFullName(const Name12& first, const Name12& last) {
  std::string text(NameText(first));
  text += ' ';
  text += NameText(last);
  return text;
}
