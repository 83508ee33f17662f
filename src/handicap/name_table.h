// A table from a player's two names, compared exactly (letter case
// included, as GameOfPlayer compares them), to a number the caller chooses.
// Lets one walk of GameList find each game's player without a walk of
// PlayerList per game. The look-up is inline: the walk makes one per game.
#pragma once

#include <emmintrin.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "store/lists/records.h"

// Each name as 16 bytes: its length, its characters within that length and
// zeros after them; the first name, then the last. Two keys are equal
// exactly when both names are identical. A length byte above 12 (never
// written by the program, but possible in a file) counts as 12, as in
// NameText and so in GameOfPlayer.
struct NameKey {
  alignas(16) std::array<std::uint8_t, 32> Bytes{};
  bool operator==(const NameKey&) const = default;
};

namespace name_table_detail {
// For each length, the bytes of a name's 16 that count: the length byte
// and the characters within it.
struct KeepMasks {
  alignas(16) std::uint8_t Bytes[NameCapacity + 1][16];
};
constexpr KeepMasks MakeKeepMasks() {
  KeepMasks masks{};
  for (int n = 0; n <= NameCapacity; ++n)
    for (int i = 0; i <= n; ++i) masks.Bytes[n][i] = 0xFF;
  return masks;
}
inline constexpr KeepMasks Keep = MakeKeepMasks();

// One name's half of the key, from the 16 bytes that start at its length
// byte (the name's 13 and any 3 after it).
inline __m128i NameHalf(const std::uint8_t* name) {
  __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(name));
  const int length = name[0] <= NameCapacity ? name[0] : NameCapacity;
  // The length byte held at 12, the others as they are.
  bytes = _mm_min_epu8(bytes, _mm_setr_epi8(NameCapacity, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                            -1, -1, -1, -1, -1));
  return _mm_and_si128(bytes, _mm_load_si128(reinterpret_cast<const __m128i*>(Keep.Bytes[length])));
}

inline NameKey KeyOfHalves(__m128i first, __m128i last) {
  NameKey key;
  _mm_store_si128(reinterpret_cast<__m128i*>(key.Bytes.data()), first);
  _mm_store_si128(reinterpret_cast<__m128i*>(key.Bytes.data() + 16), last);
  return key;
}

inline __m128i LoadHalf(const NameKey& key, int half) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(key.Bytes.data() + 16 * half));
}
}  // namespace name_table_detail

inline NameKey MakeNameKey(const Name12& first, const Name12& last) {
  using name_table_detail::NameHalf;
  std::uint8_t firstBytes[16] = {}, lastBytes[16] = {};
  std::memcpy(firstBytes, &first, sizeof first);
  std::memcpy(lastBytes, &last, sizeof last);
  return name_table_detail::KeyOfHalves(NameHalf(firstBytes), NameHalf(lastBytes));
}

// The key of a record's FirstName and LastName, read in place: the 3 bytes
// after each name lie within the record, and the mask drops them.
template <typename Rec>
inline NameKey NameKeyOf(const Rec& rec) {
  static_assert(offsetof(Rec, FirstName) + 16 <= sizeof(Rec));
  static_assert(offsetof(Rec, LastName) + 16 <= sizeof(Rec));
  using name_table_detail::NameHalf;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&rec);
  return name_table_detail::KeyOfHalves(NameHalf(bytes + offsetof(Rec, FirstName)),
                                        NameHalf(bytes + offsetof(Rec, LastName)));
}

// Each of the key's 32-bit words multiplied out to 64 bits (the last name's
// words turned by one, so that swapped names differ), folded, and mixed
// once more: names alike but for a digit or two (Player0001, Player0002)
// differ in a word or two, whose products differ in every high bit.
inline std::uint64_t NameHash(const NameKey& key) {
  using name_table_detail::LoadHalf;
  const __m128i words = _mm_xor_si128(LoadHalf(key, 0), _mm_shuffle_epi32(LoadHalf(key, 1), 0x39));
  const __m128i even = _mm_mul_epu32(words, _mm_set_epi32(0, 0x9E3779B9, 0, 0x85EBCA6B));
  const __m128i odd =
      _mm_mul_epu32(_mm_srli_epi64(words, 32), _mm_set_epi32(0, 0xC2B2AE35, 0, 0x27D4EB2F));
  const __m128i sum = _mm_add_epi64(even, odd);
  const auto low = static_cast<std::uint64_t>(_mm_cvtsi128_si64(sum));
  const auto high = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sum, sum)));
  const std::uint64_t h = (low ^ high << 1) * 0xFF51AFD7ED558CCDu;
  return h ^ h >> 29;
}

// Open addressing over buckets of eight slots, a cache line each: the
// key's bucket is found from the hash's high bits and its slot among the
// eight by the hash's low 32 bits, all eight compared at once; the keys
// themselves are compared only on a match. A key goes in the first bucket
// from its own with a free slot, so a bucket with a free slot ends the
// search.
struct NameTable {
  static constexpr int SlotsPerBucket = 8;
  struct alignas(64) Bucket {
    std::uint32_t Check[SlotsPerBucket] = {};  // 0: free; a key's check is never 0
    std::int32_t Entry[SlotsPerBucket] = {};
  };
  std::vector<Bucket> Buckets;
  std::vector<NameKey> Keys;  // in the order they were added
  std::vector<int> Values;
  int Shift = 63;  // the hash's bits below the bucket number; two buckets at least
};

namespace name_table_detail {
inline std::size_t BucketOf(const NameTable& table, std::uint64_t hash) {
  return static_cast<std::size_t>(hash >> table.Shift);
}

inline std::uint32_t CheckOf(std::uint64_t hash) { return static_cast<std::uint32_t>(hash) | 1; }

// The bucket's slots whose check is the given one, a bit each.
inline unsigned SlotsWith(const NameTable::Bucket& bucket, std::uint32_t check) {
  const __m128i wanted = _mm_set1_epi32(static_cast<int>(check));
  const auto* checks = reinterpret_cast<const __m128i*>(bucket.Check);
  const __m128i low = _mm_cmpeq_epi32(_mm_load_si128(checks), wanted);
  const __m128i high = _mm_cmpeq_epi32(_mm_load_si128(checks + 1), wanted);
  return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(low)) |
                               _mm_movemask_ps(_mm_castsi128_ps(high)) << 4);
}

inline bool SameKey(const NameKey& a, const NameKey& b) {
  const __m128i equal = _mm_and_si128(_mm_cmpeq_epi8(LoadHalf(a, 0), LoadHalf(b, 0)),
                                      _mm_cmpeq_epi8(LoadHalf(a, 1), LoadHalf(b, 1)));
  return _mm_movemask_epi8(equal) == 0xFFFF;
}

// The entry holding key, or -1 with bucket and slot receiving the free slot
// where it would go.
inline int Search(const NameTable& table, const NameKey& key, std::uint64_t hash,
                  std::size_t& bucket, int& slot) {
  const std::uint32_t check = CheckOf(hash);
  const std::size_t mask = table.Buckets.size() - 1;
  for (bucket = BucketOf(table, hash);; bucket = (bucket + 1) & mask) {
    const NameTable::Bucket& b = table.Buckets[bucket];
    for (unsigned found = SlotsWith(b, check); found != 0; found &= found - 1) {
      slot = __builtin_ctz(found);
      if (SameKey(table.Keys[static_cast<std::size_t>(b.Entry[slot])], key)) return b.Entry[slot];
    }
    const unsigned free = SlotsWith(b, 0);
    if (free != 0) {
      slot = __builtin_ctz(free);
      return -1;
    }
  }
}
}  // namespace name_table_detail

// Empties the table and sizes it for up to count keys.
void ResetNameTable(NameTable& table, int count);

// Where the search for a key of this hash starts, so that a walk can ask
// for that memory well before it looks there.
inline const void* FirstSlotOf(const NameTable& table, std::uint64_t hash) {
  return &table.Buckets[name_table_detail::BucketOf(table, hash)];
}

// The value stored under key (whose hash is given), or -1.
inline int FindName(const NameTable& table, const NameKey& key, std::uint64_t hash) {
  std::size_t bucket;
  int slot;
  int entry = name_table_detail::Search(table, key, hash, bucket, slot);
  return entry < 0 ? -1 : table.Values[static_cast<std::size_t>(entry)];
}
inline int FindName(const NameTable& table, const NameKey& key) {
  return FindName(table, key, NameHash(key));
}

// Stores value under key unless the key is there already; true when stored.
// REQUIRES: fewer keys than the count given to ResetNameTable.
bool AddName(NameTable& table, const NameKey& key, int value);
