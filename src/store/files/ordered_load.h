// Loading a data file's records into their list, in file order, with
// exactly the lists, duplicate drops and counts the insert scan gives
// (lists.h), in time linear in a file in list order and O(n log n) for a
// file in any order. A record that belongs after the last one, as every
// record of a file the program wrote does, is linked at the end after one
// comparison, as the scan links it; one that sorts before the first record
// by a key that orders the whole list, as every record of a file in reverse
// list order does, is linked at the front. At the first record that goes
// elsewhere the list gets an index (order_index.h), and every later record
// of the file is placed through it. If there is no memory for the index,
// the insert scan places the rest.
#pragma once

#include "store/files/order_index.h"

// One file's load into its list, from its first record to its last.
template <typename Order>
struct ListLoad {
  OrderIndex<Order> Index;
  bool Indexed = false;
  bool ScanOnly = false;
};

using PlayerLoad = ListLoad<PlayerOrder>;
using CourseLoad = ListLoad<CourseOrder>;
using GameLoad = ListLoad<GameOrder>;

// Each links rec into its list where the insert scan would link it. Players
// and courses: false, and rec not linked (it stays with the caller), when the
// scan would refuse it as a duplicate. The counts are the caller's.
bool LoadPlayer(PlayerLoad& load, PlayerRec* rec);
bool LoadCourse(CourseLoad& load, CourseRec* rec);
void LoadGame(GameLoad& load, GameRec* rec);
