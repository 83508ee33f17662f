// The key words of the three orders, and their insert scans.
#include "store/files/order_keys.h"

namespace {
// The name's folded bytes from the top of the first word down, bytes 8 to
// 11 in the top half of the second, then its length; zeros after the
// length, and the run number's bits stay zero. Where one name's bytes end
// the zeros are at most the other's there, and the length then decides.
void PutName(const Name12& name, std::uint64_t* words) {
  const int length = NameLength(name);
  words[0] = 0;
  words[1] = static_cast<std::uint64_t>(length) << 24;
  for (int i = 0; i < length; ++i)
    words[i / 8] |= static_cast<std::uint64_t>(FoldedByte(name.Ch[i])) << (56 - 8 * (i % 8));
}

// A signed 16-bit value as an unsigned one in the same order.
std::uint64_t Ordered(std::int16_t value) {
  return static_cast<std::uint16_t>(static_cast<std::uint16_t>(value) ^ 0x8000u);
}
}  // namespace

OrderKey<PlayerOrder::Words> PlayerOrder::Key(const PlayerRec& rec) {
  OrderKey<Words> key{};
  PutName(rec.LastName, &key[0]);
  PutName(rec.FirstName, &key[2]);
  return key;
}

bool PlayerOrder::SameAt(int, const PlayerRec& a, const PlayerRec& b) {
  return NamesIdentical(a.LastName, b.LastName);
}

OrderKey<CourseOrder::Words> CourseOrder::Key(const CourseRec& rec) {
  OrderKey<Words> key{};
  PutName(rec.Name, &key[0]);
  return key;
}

OrderKey<GameOrder::Words> GameOrder::Key(const GameRec& rec) {
  OrderKey<Words> key{};
  key[0] = Ordered(rec.Year) << 32 | Ordered(rec.Month) << 16 | Ordered(rec.Day);
  PutName(rec.CourseName, &key[1]);
  PutName(rec.LastName, &key[3]);
  PutName(rec.FirstName, &key[5]);
  return key;
}

bool GameOrder::Leads(const GameRec& rec, const GameRec& first) {
  if (rec.Year != first.Year) return rec.Year < first.Year;
  if (rec.Month != first.Month) return rec.Month < first.Month;
  if (rec.Day != first.Day) return rec.Day < first.Day;
  return NameBefore(rec.CourseName, first.CourseName);
}

bool GameOrder::SameAt(int level, const GameRec& a, const GameRec& b) {
  return level == 0 ? NamesIdentical(a.CourseName, b.CourseName)
                    : NamesIdentical(a.LastName, b.LastName);
}

bool PlayerOrder::ScanIn(PlayerRec* rec) {
  bool inserted = false;
  std::int16_t pos = 0;
  InsertPlayer(rec, inserted, pos);
  return inserted;
}

bool CourseOrder::ScanIn(CourseRec* rec) {
  bool inserted = false;
  std::int16_t pos = 0;
  InsertCourse(rec, inserted, pos);
  return inserted;
}

bool GameOrder::ScanIn(GameRec* rec) {
  std::int16_t pos = 0;
  InsertGame(rec, pos);
  return true;
}
