// The sentinel ring shared by the three lists: records doubly linked through
// Prev and Next, closed by one sentinel of the list's own type. Positions
// count from 1 along Next; position 0 is the sentinel itself.
#pragma once

#include <cstdint>

template <typename Rec>
void MakeEmptyRing(Rec& sentinel) {
  sentinel.Prev = &sentinel;
  sentinel.Next = &sentinel;
}

template <typename Rec>
bool RingEmpty(const Rec& sentinel) {
  return sentinel.Next == &sentinel;
}

// The record n steps along Next from the sentinel (n = 0 is the sentinel).
// REQUIRES: 0 <= n <= the list's count.
template <typename Rec>
Rec* RecordAt(Rec& sentinel, int n) {
  Rec* rec = &sentinel;
  for (int i = 0; i < n; ++i) rec = rec->Next;
  return rec;
}

// Links rec in just before stop.
template <typename Rec>
void LinkBefore(Rec* stop, Rec* rec) {
  rec->Next = stop;
  rec->Prev = stop->Prev;
  stop->Prev->Next = rec;
  stop->Prev = rec;
}

// Unlinks rec; its own Next still names its former successor afterwards.
template <typename Rec>
void Unlink(Rec* rec) {
  rec->Prev->Next = rec->Next;
  rec->Next->Prev = rec->Prev;
}

// Releases every record and leaves the ring empty.
template <typename Rec>
void ReleaseRing(Rec& sentinel) {
  Rec* rec = sentinel.Next;
  while (rec != &sentinel) {
    Rec* next = rec->Next;
    delete rec;
    rec = next;
  }
  MakeEmptyRing(sentinel);
}

// The insert scan: walks from the end towards the first record while rec
// sorts before the stop record's Prev. Returns the stop record and sets pos to
// the 1-based position rec takes when linked in before it.
template <typename Rec, typename Before>
Rec* FindInsertStop(Rec& sentinel, const Rec& rec, std::int16_t count, std::int16_t& pos,
                    Before before) {
  pos = static_cast<std::int16_t>(count + 1);
  Rec* stop = &sentinel;
  while (stop->Prev != &sentinel && before(rec, *stop->Prev)) {
    --pos;
    stop = stop->Prev;
  }
  return stop;
}
