// The loader's choice between the ends of the list, the sort and the scan.
#include "store/files/ordered_load.h"

#include <new>

#include "store/files/order_sort.h"
#include "store/lists/lists.h"
#include "store/lists/ring.h"

namespace {
template <typename Order>
void Refuse(ListLoad<Order>& load, typename Order::Rec* rec) {
  if (load.KeepRefused)
    load.Refused.push_back(rec);
  else
    delete rec;
}

template <typename Order>
void Scan(ListLoad<Order>& load, typename Order::Rec* rec) {
  if (Order::ScanIn(rec))
    ++load.Linked;
  else
    Refuse(load, rec);
}

// Where there is no memory for the sort, the scan places the held records
// and every later one.
template <typename Order>
void ScanFromNowOn(ListLoad<Order>& load) {
  for (auto* rec : load.Held) Scan(load, rec);
  load.Held = {};
  load.ScanOnly = true;
}

enum class AtAnEnd { Linked, Refused, Elsewhere };

// A record after the last one, or before the first, after one comparison.
template <typename Order>
AtAnEnd LinkAtAnEnd(ListLoad<Order>& load, typename Order::Rec* rec) {
  auto& list = Order::List();
  typename Order::Rec* last = list.Prev;
  if (last == &list || !Order::Before(*rec, *last)) {
    if (Order::Refuses && last != &list && Order::Duplicate(*last, *rec)) return AtAnEnd::Refused;
    LinkBefore(&list, rec);
    ++load.Linked;
    return AtAnEnd::Linked;
  }
  // Before every record: the scan walks to the front, where no record
  // stands before it to be its duplicate.
  if (Order::Leads(*rec, *list.Next)) {
    LinkBefore(list.Next, rec);
    ++load.Linked;
    return AtAnEnd::Linked;
  }
  return AtAnEnd::Elsewhere;
}
}  // namespace

template <typename Order>
void LoadRecord(ListLoad<Order>& load, typename Order::Rec* rec) {
  if (load.ScanOnly) {
    Scan(load, rec);
    return;
  }
  if (load.Held.empty()) {
    switch (LinkAtAnEnd(load, rec)) {
      case AtAnEnd::Linked:
        return;
      case AtAnEnd::Refused:
        Refuse(load, rec);
        return;
      case AtAnEnd::Elsewhere:
        break;
    }
  }
  try {
    load.Held.push_back(rec);
  } catch (const std::bad_alloc&) {
    ScanFromNowOn(load);
    Scan(load, rec);
  }
}

template <typename Order>
int FinishLoad(ListLoad<Order>& load) {
  if (load.Held.empty()) return load.Linked;
  try {
    load.Linked += PlaceBySort<Order>(Order::List(), load.Held,
                                      load.KeepRefused ? &load.Refused : nullptr);
    load.Held = {};
  } catch (const std::bad_alloc&) {
    ScanFromNowOn(load);
  }
  return load.Linked;
}

template void LoadRecord(PlayerLoad&, PlayerRec*);
template void LoadRecord(CourseLoad&, CourseRec*);
template void LoadRecord(GameLoad&, GameRec*);
template int FinishLoad(PlayerLoad&);
template int FinishLoad(CourseLoad&);
template int FinishLoad(GameLoad&);
