// The loader's choice between the end of the list, the index and the scan.
#include "store/files/ordered_load.h"

#include <cstdlib>
#include <utility>

namespace {
template <typename Order, typename Scan>
bool LoadRecord(ListLoad<Order>& load, typename Order::Rec& list, typename Order::Rec* rec,
                Scan scan) {
  if (load.ScanOnly) return scan(rec);
  if (!load.Indexed) {
    typename Order::Rec* last = list.Prev;
    if (last == &list || !Order::Before(*rec, *last)) {
      if (Order::Refuses && last != &list && Order::Duplicate(*last, *rec)) return false;
      LinkBefore(&list, rec);
      return true;
    }
    // Before every record: the scan walks to the front, where no record
    // stands before it to be its duplicate.
    if (Order::Leads(*rec, *list.Next)) {
      LinkBefore(list.Next, rec);
      return true;
    }
    load.Indexed = BuildOrderIndex(load.Index, list);
    if (!load.Indexed) {
      load.Index = OrderIndex<Order>{};
      load.ScanOnly = true;
      return scan(rec);
    }
  }
  switch (InsertIndexed(load.Index, list, rec)) {
    case IndexedInsert::Linked:
      return true;
    case IndexedInsert::Refused:
      return false;
    case IndexedInsert::Full:
      break;
  }
  load.Index = OrderIndex<Order>{};
  load.Indexed = false;
  load.ScanOnly = true;
  return scan(rec);
}
}  // namespace

bool LoadPlayer(PlayerLoad& load, PlayerRec* rec) {
  return LoadRecord(load, PlayerList, rec, [](PlayerRec* r) {
    bool inserted = false;
    std::int16_t pos = 0;
    InsertPlayer(r, inserted, pos);
    return inserted;
  });
}

bool LoadCourse(CourseLoad& load, CourseRec* rec) {
  return LoadRecord(load, CourseList, rec, [](CourseRec* r) {
    bool inserted = false;
    std::int16_t pos = 0;
    InsertCourse(r, inserted, pos);
    return inserted;
  });
}

void LoadGame(GameLoad& load, GameRec* rec) {
  LoadRecord(load, GameList, rec, [](GameRec* r) {
    std::int16_t pos = 0;
    InsertGame(r, pos);
    return true;
  });
}

void NodeMemory::Release() noexcept {
  std::free(Piece);
  Piece = nullptr;
}

NodeMemory& NodeMemory::operator=(NodeMemory&& other) noexcept {
  if (this != &other) {
    Release();
    Piece = std::exchange(other.Piece, nullptr);
  }
  return *this;
}

void* TakeNodeMemory(NodeMemory& memory, std::size_t bytes) {
  memory.Release();
  memory.Piece = std::malloc(bytes);
  return memory.Piece;
}
