// The key words of the three orders.
#include "store/order_keys.h"

#include <algorithm>

namespace {
std::uint8_t Upper(char c) {
  auto u = static_cast<std::uint8_t>(c);
  return (u >= 'a' && u <= 'z') ? static_cast<std::uint8_t>(u - 'a' + 'A') : u;
}

// Bytes 0-7 high byte first, then bytes 8-11 and the length; the run
// number's bits stay zero. A length byte above 12 counts as 12, as in
// NameText.
void PutName(const Name12& name, std::uint64_t* words) {
  const std::size_t length = std::min<std::size_t>(name.Len, NameCapacity);
  std::uint64_t high = 0, low = 0;
  for (std::size_t i = 0; i < 8; ++i) high = high << 8 | (i < length ? Upper(name.Ch[i]) : 0);
  for (std::size_t i = 8; i < NameCapacity; ++i)
    low = low << 8 | (i < length ? Upper(name.Ch[i]) : 0);
  words[0] = high;
  words[1] = low << 32 | static_cast<std::uint64_t>(length) << 24;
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

bool PlayerOrder::Duplicate(const PlayerRec& a, const PlayerRec& b) {
  return NamesIdentical(a.FirstName, b.FirstName) && NamesIdentical(a.LastName, b.LastName);
}

OrderKey<CourseOrder::Words> CourseOrder::Key(const CourseRec& rec) {
  OrderKey<Words> key{};
  PutName(rec.Name, &key[0]);
  return key;
}

bool CourseOrder::Duplicate(const CourseRec& a, const CourseRec& b) {
  return NamesIdentical(a.Name, b.Name);
}

OrderKey<GameOrder::Words> GameOrder::Key(const GameRec& rec) {
  OrderKey<Words> key{};
  key[0] = Ordered(rec.Year) << 32 | Ordered(rec.Month) << 16 | Ordered(rec.Day);
  PutName(rec.CourseName, &key[1]);
  PutName(rec.LastName, &key[3]);
  PutName(rec.FirstName, &key[5]);
  return key;
}

bool GameOrder::SameAt(int level, const GameRec& a, const GameRec& b) {
  return level == 0 ? NamesIdentical(a.CourseName, b.CourseName)
                    : NamesIdentical(a.LastName, b.LastName);
}
