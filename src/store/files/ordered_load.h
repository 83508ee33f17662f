// Loading a data file's records into their list, in file order, with
// exactly the lists, duplicate drops and counts the insert scan gives
// (lists.h), in time linear in a file in list order and O(n log n) for a
// file in any order. A record that belongs after the last one, as every
// record of a file the program wrote does, is linked at the end after one
// comparison, as the scan links it; one that sorts before the first record
// by a key that orders the whole list, as every record of a file in reverse
// list order does, is linked at the front. From the first record that goes
// elsewhere on, the records are held back, and the end of the file places
// them all by a sort (order_sort.h). If there is no memory for the sort,
// the insert scan places them.
#pragma once

#include <vector>

#include "store/files/order_keys.h"

// One file's load into its list, from its first record to its last.
template <typename Order>
struct ListLoad {
  std::vector<typename Order::Rec*> Held;  // as they came, for FinishLoad
  bool ScanOnly = false;
  int Linked = 0;  // records linked so far, held ones not counted
  // An import names the first row it refuses: with KeepRefused set, a
  // player or course that the scan would refuse as a duplicate is put in
  // Refused instead of released, for the caller to name and release.
  bool KeepRefused = false;
  std::vector<typename Order::Rec*> Refused;
};

using PlayerLoad = ListLoad<PlayerOrder>;
using CourseLoad = ListLoad<CourseOrder>;
using GameLoad = ListLoad<GameOrder>;

// Takes rec, the file's next record: links it into its list where the
// insert scan would, or holds it back for FinishLoad. A player or course
// that the scan would refuse as a duplicate is released, or kept in
// Refused. Throws std::bad_alloc only with KeepRefused, when Refused has
// no room for it.
template <typename Order>
void LoadRecord(ListLoad<Order>& load, typename Order::Rec* rec);
// Places the records held back, once the file's last record is taken.
// Returns how many records the load linked: the list's count. Throws as
// LoadRecord does.
template <typename Order>
int FinishLoad(ListLoad<Order>& load);
