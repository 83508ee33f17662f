// Every player's update in one walk of GameList. Each player keeps a window
// of its own; a game goes to the first player in PlayerList whose names are
// identical to the game's (GameOfPlayer). A later player with the same names
// would find every such game computed by then and change nothing, and games
// of no listed player are left alone, so the results are those of
// UpdatePlayerHandicaps for each player in turn, at the cost of one walk.
// Finding each game's player is about a third of that walk; the command has
// it done while its question waits for the answer (ReadyUpdateOfAll).
//
// A player's window here holds its differentials as doubles, converted once
// as each game is reached rather than at every comparison. The rule only
// sums the lowest values, lowest first, so the results are those of the
// DiffWindow, whose order among equal values cannot show; which of two
// equal values leaves the window cannot show either, so the leaving game's
// entry is found by its value.
#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <limits>
#include <vector>

#include "handicap/handicap_rule.h"
#include "handicap/name_table.h"
#include "store/lists.h"
#include "store/ring.h"

namespace {
constexpr double Unused = std::numeric_limits<double>::infinity();

// One player's progress through the walk. Ring holds the latest
// differentials, the game with ordinal o at RingSlot(o). From the first
// uncomputed game on, Sorted holds the window in ascending order, the
// entries beyond Count at infinity. The counts and Sorted take the first
// three cache lines, which every game of the player reads.
struct alignas(64) PlayerTrack {
  std::int16_t Count = 0;
  std::int16_t Seen = 0;  // the player's games so far: the latest ordinal
  std::int8_t Next = 0;   // RingSlot(Seen + 1)
  bool Active = false;
  alignas(32) double Sorted[WindowCapacity];
  double Ring[WindowCapacity];
};
constexpr std::size_t TrackLinesRead = (offsetof(PlayerTrack, Ring) + 63) / 64;

// Back to the start of a walk. Only the counts: a walk writes the window
// (StartWindow) and each ring slot (NextRingSlot) before it reads them, so
// what an earlier walk left there cannot show.
void RestartTrack(PlayerTrack& track) {
  track.Count = 0;
  track.Seen = 0;
  track.Next = 0;
  track.Active = false;
}

int RingSlot(int ordinal) { return (ordinal - 1) % WindowCapacity; }

// Real48ToDouble of a game's differential, the bits laid out from two loads
// rather than byte by byte, which not every optimisation level merges.
double DifferentialOf(const GameRec& game) {
  static_assert(std::endian::native == std::endian::little);
  std::uint32_t low;
  std::uint16_t high;
  std::memcpy(&low, game.Differential.Bytes.data(), sizeof low);
  std::memcpy(&high, game.Differential.Bytes.data() + sizeof low, sizeof high);
  // The exponent byte, then the 40-bit word: 39 bits of fraction and the sign.
  const std::uint64_t bytes = low | std::uint64_t{high} << 32;
  const std::uint64_t exponent = bytes & 0xFF;
  const std::uint64_t sign = bytes << 16 & std::uint64_t{1} << 63;
  const std::uint64_t fraction = bytes << 5 & ((std::uint64_t{1} << 52) - (std::uint64_t{1} << 13));
  const std::uint64_t bits = sign | (exponent + 1023 - 129) << 52 | fraction;
  return exponent == 0 ? 0.0 : std::bit_cast<double>(bits);
}

// The ring slot of the player's next game, the one after it made next.
double& NextRingSlot(PlayerTrack& track) {
  double& slot = track.Ring[track.Next];
  track.Next = static_cast<std::int8_t>(track.Next == WindowCapacity - 1 ? 0 : track.Next + 1);
  return slot;
}

// One track per distinct pair of names, in PlayerList order.
void BuildTracks(NameTable& table, std::vector<PlayerTrack>& tracks) {
  ResetNameTable(table, PlayerCount);
  tracks.clear();
  tracks.reserve(static_cast<std::size_t>(PlayerCount));
  for (PlayerRec* player = PlayerList.Next; player != &PlayerList; player = player->Next)
    if (AddName(table, NameKeyOf(*player), static_cast<int>(tracks.size()))) tracks.emplace_back();
}

// The player's first uncomputed game has the given ordinal: the window is
// that game and up to 19 before it, as PreloadWindow and the sort leave it.
void StartWindow(PlayerTrack& track, int ordinal, double value) {
  NextRingSlot(track) = value;
  std::fill(std::begin(track.Sorted), std::end(track.Sorted), Unused);
  int first = std::max(1, ordinal - (WindowCapacity - 1));
  track.Count = static_cast<std::int16_t>(ordinal - first + 1);
  for (int o = first; o <= ordinal; ++o) track.Sorted[o - first] = track.Ring[RingSlot(o)];
  std::sort(track.Sorted, track.Sorted + track.Count);
  track.Active = true;
}

// The most lowest differentials the rule uses, and as many entries as
// copy out in whole registers of four.
constexpr int MaxLowestUsed = 10;
constexpr int LowestHeld = 12;

// The rule's count of lowest differentials and status for each entry count,
// worked out once per update, and for each count a mask that keeps the
// lowest used entries and clears the others to +0.0.
struct RuleTable {
  std::int8_t Used[WindowCapacity + 1];
  std::uint8_t Status[WindowCapacity + 1];
  alignas(32) std::uint64_t Keep[WindowCapacity + 1][LowestHeld];
  RuleTable() {
    for (int c = 0; c <= WindowCapacity; ++c) {
      Used[c] = static_cast<std::int8_t>(LowestUsed(c));
      Status[c] = StatusFor(c);
      for (int i = 0; i < LowestHeld; ++i) Keep[c][i] = i < Used[c] ? ~std::uint64_t{0} : 0;
    }
  }
};

// Up to 16 games' lowest entries, computed together: the sum of each game's
// lowest n entries is a chain of additions, and one game's chain, division
// and rounding leave the core idle if the games are taken one at a time.
// The rows from Count on are worked out with the others, two or four games
// to a register, and dropped: they hold zeros or an earlier batch's values.
constexpr int Batch = 16;
struct BatchSums {
  alignas(32) double Lowest[Batch][LowestHeld] = {};
  alignas(16) std::int32_t Used[Batch];
  GameRec* Game[Batch];
  int Count = 0;
  BatchSums() { std::fill(std::begin(Used), std::end(Used), 1); }
};

// The batch's games get their handicaps, worked out for every row; the
// batch is empty again.
void HandOut(BatchSums& sums, const std::int32_t* handicaps) {
  for (int k = 0; k < sums.Count; ++k)
    sums.Game[k]->Handicap = static_cast<std::int16_t>(handicaps[k]);
  sums.Count = 0;
}

constexpr double Factor = Real48ToDouble(HandicapFactor);

// The window's two steps, made two doubles to a register (as every x86-64
// has them) in TwoLanes and four in FourLanes:
//
// Replace: the window gets value in place of leaving (infinity while fewer
// than 20 are held), each at its place in the ascending order. Done the same
// way whatever the values, without a branch on them and in registers:
// leaving's entry (the first of its value) is dropped as each entry takes
// its successor from there on, and value is put in as each entry becomes
// the larger of its predecessor and the smaller of itself and value.
//
// Capture: the lowest entries into lowest, through the count's mask.
//
// Handicaps: RoundedHandicap of each game's sum, the sums added entry by
// entry from the lowest, for all the batch's games side by side.
//
// Their loops over registers are unrolled by pragma: rolled up, as -O2
// leaves them, they keep the window in memory.
struct TwoLanes {
  using Pair = double __attribute__((vector_size(16)));
  using PairBits = std::uint64_t __attribute__((vector_size(16)));

  // The second of a and the first of b.
  [[gnu::always_inline]] static Pair Straddle(Pair a, Pair b) {
    return __builtin_shufflevector(a, b, 1, 2);
  }

  [[gnu::always_inline]] static void Replace(PlayerTrack& track, double leaving, double value) {
    constexpr int Pairs = WindowCapacity / 2;
    double* sorted = track.Sorted;
    Pair entries[Pairs + 1];
#pragma GCC unroll 16
    for (int i = 0; i < Pairs; ++i) std::memcpy(&entries[i], sorted + 2 * i, sizeof(Pair));
    entries[Pairs] = Pair{Unused, Unused};
    const Pair out = {leaving, leaving}, in = {value, value};
    Pair before = {-Unused, -Unused};  // the dropped entries before these
#pragma GCC unroll 16
    for (int i = 0; i < Pairs; ++i) {
      Pair here = entries[i];
      Pair dropped = here < out ? here : Straddle(here, entries[i + 1]);
      Pair least = dropped < in ? dropped : in;
      Pair predecessor = Straddle(before, dropped);
      Pair placed = predecessor > least ? predecessor : least;
      std::memcpy(sorted + 2 * i, &placed, sizeof placed);
      before = dropped;
    }
  }

  [[gnu::always_inline]] static void Capture(const PlayerTrack& track, const std::uint64_t* keep,
                                             double* lowest) {
#pragma GCC unroll 16
    for (int i = 0; i < MaxLowestUsed; i += 2) {
      PairBits entries, mask;
      std::memcpy(&entries, track.Sorted + i, sizeof entries);
      std::memcpy(&mask, keep + i, sizeof mask);
      entries &= mask;
      std::memcpy(lowest + i, &entries, sizeof entries);
    }
  }

  // RoundedHandicap of two games' sums, the pair of results in the low half.
  [[gnu::always_inline]] static __m128i Rounded(__m128d sum, __m128d used) {
    const __m128d product = _mm_mul_pd(_mm_div_pd(sum, used), _mm_set1_pd(Factor));
    const __m128d whole = _mm_cvtepi32_pd(_mm_cvttpd_epi32(product));
    const __m128d fraction = _mm_sub_pd(product, whole), one = _mm_set1_pd(1.0);
    __m128d rounded =
        _mm_sub_pd(_mm_add_pd(whole, _mm_and_pd(_mm_cmpge_pd(fraction, _mm_set1_pd(0.5)), one)),
                   _mm_and_pd(_mm_cmple_pd(fraction, _mm_set1_pd(-0.5)), one));
    const __m128d low = _mm_cmpngt_pd(product, _mm_set1_pd(INT16_MIN - 0.5));
    rounded = _mm_or_pd(_mm_and_pd(low, _mm_set1_pd(INT16_MIN)), _mm_andnot_pd(low, rounded));
    const __m128d high = _mm_cmpnlt_pd(product, _mm_set1_pd(INT16_MAX + 0.5));
    rounded = _mm_or_pd(_mm_and_pd(high, _mm_set1_pd(INT16_MAX)), _mm_andnot_pd(high, rounded));
    return _mm_cvttpd_epi32(rounded);
  }

  [[gnu::always_inline]] static void Handicaps(BatchSums& sums) {
    constexpr int Groups = Batch / 2;
    __m128d entry[MaxLowestUsed][Groups];  // entry i of group g's two games
#pragma GCC unroll 16
    for (int g = 0; g < Groups; ++g) {
      const double* first = sums.Lowest[2 * g];
      const double* second = sums.Lowest[2 * g + 1];
#pragma GCC unroll 16
      for (int i = 0; i < MaxLowestUsed; i += 2) {
        const __m128d a = _mm_load_pd(first + i), b = _mm_load_pd(second + i);
        entry[i][g] = _mm_unpacklo_pd(a, b);
        entry[i + 1][g] = _mm_unpackhi_pd(a, b);
      }
    }
    __m128d sum[Groups];
    for (__m128d& s : sum) s = _mm_setzero_pd();
#pragma GCC unroll 16
    for (int i = 0; i < MaxLowestUsed; ++i)
#pragma GCC unroll 16
      for (int g = 0; g < Groups; ++g) sum[g] = _mm_add_pd(sum[g], entry[i][g]);
    alignas(16) std::int32_t handicaps[Batch];
#pragma GCC unroll 16
    for (int g = 0; g < Groups; ++g) {
      const __m128d used =
          _mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(sums.Used + 2 * g)));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(handicaps + 2 * g), Rounded(sum[g], used));
    }
    HandOut(sums, handicaps);
  }
};

// With AVX2. Not inlined by force, which would fail where the template is
// made without AVX2: the compiler inlines them into the walk made with it,
// their one caller.
struct FourLanes {
  [[gnu::target("avx2")]] static void Replace(PlayerTrack& track, double leaving, double value) {
    constexpr int Quads = WindowCapacity / 4;
    double* sorted = track.Sorted;
    __m256d entries[Quads + 1];
#pragma GCC unroll 16
    for (int i = 0; i < Quads; ++i) entries[i] = _mm256_load_pd(sorted + 4 * i);
    entries[Quads] = _mm256_set1_pd(Unused);
    const __m256d out = _mm256_set1_pd(leaving), in = _mm256_set1_pd(value);
    __m256d before = _mm256_set1_pd(-Unused);
#pragma GCC unroll 16
    for (int i = 0; i < Quads; ++i) {
      __m256d here = entries[i];
      // The last three of here and the first of the next.
      __m256d across = _mm256_permute2f128_pd(here, entries[i + 1], 0x21);
      __m256d successor = _mm256_shuffle_pd(here, across, 0b0101);
      __m256d dropped = _mm256_blendv_pd(successor, here, _mm256_cmp_pd(here, out, _CMP_LT_OQ));
      __m256d least = _mm256_min_pd(dropped, in);
      // The last of before and the first three of dropped.
      across = _mm256_permute2f128_pd(before, dropped, 0x21);
      __m256d predecessor = _mm256_shuffle_pd(across, dropped, 0b0101);
      _mm256_store_pd(sorted + 4 * i, _mm256_max_pd(predecessor, least));
      before = dropped;
    }
  }

  [[gnu::target("avx2")]] static void Capture(const PlayerTrack& track, const std::uint64_t* keep,
                                              double* lowest) {
#pragma GCC unroll 16
    for (int i = 0; i < LowestHeld; i += 4) {
      __m256d mask =
          _mm256_castsi256_pd(_mm256_load_si256(reinterpret_cast<const __m256i*>(keep + i)));
      _mm256_store_pd(lowest + i, _mm256_and_pd(_mm256_load_pd(track.Sorted + i), mask));
    }
  }

  [[gnu::target("avx2")]] static __m128i Rounded(__m256d sum, __m256d used) {
    const __m256d product = _mm256_mul_pd(_mm256_div_pd(sum, used), _mm256_set1_pd(Factor));
    const __m256d whole = _mm256_cvtepi32_pd(_mm256_cvttpd_epi32(product));
    const __m256d fraction = _mm256_sub_pd(product, whole), one = _mm256_set1_pd(1.0);
    const __m256d up = _mm256_cmp_pd(fraction, _mm256_set1_pd(0.5), _CMP_GE_OQ);
    const __m256d down = _mm256_cmp_pd(fraction, _mm256_set1_pd(-0.5), _CMP_LE_OQ);
    __m256d rounded =
        _mm256_sub_pd(_mm256_add_pd(whole, _mm256_and_pd(up, one)), _mm256_and_pd(down, one));
    rounded =
        _mm256_blendv_pd(rounded, _mm256_set1_pd(INT16_MIN),
                         _mm256_cmp_pd(product, _mm256_set1_pd(INT16_MIN - 0.5), _CMP_NGT_UQ));
    rounded =
        _mm256_blendv_pd(rounded, _mm256_set1_pd(INT16_MAX),
                         _mm256_cmp_pd(product, _mm256_set1_pd(INT16_MAX + 0.5), _CMP_NLT_UQ));
    return _mm256_cvttpd_epi32(rounded);
  }

  [[gnu::target("avx2")]] static void Handicaps(BatchSums& sums) {
    constexpr int Groups = Batch / 4;
    __m256d entry[MaxLowestUsed][Groups];  // entry i of group g's four games
#pragma GCC unroll 16
    for (int g = 0; g < Groups; ++g) {
      const double* row = sums.Lowest[4 * g];
#pragma GCC unroll 16
      for (int i = 0; i < LowestHeld; i += 4) {
        const __m256d a = _mm256_load_pd(row + i);
        const __m256d b = _mm256_load_pd(row + LowestHeld + i);
        const __m256d c = _mm256_load_pd(row + 2 * LowestHeld + i);
        const __m256d d = _mm256_load_pd(row + 3 * LowestHeld + i);
        const __m256d even = _mm256_unpacklo_pd(a, b), odd = _mm256_unpackhi_pd(a, b);
        const __m256d evenNext = _mm256_unpacklo_pd(c, d), oddNext = _mm256_unpackhi_pd(c, d);
        entry[i][g] = _mm256_permute2f128_pd(even, evenNext, 0x20);
        entry[i + 1][g] = _mm256_permute2f128_pd(odd, oddNext, 0x20);
        if (i + 2 < MaxLowestUsed) {
          entry[i + 2][g] = _mm256_permute2f128_pd(even, evenNext, 0x31);
          entry[i + 3][g] = _mm256_permute2f128_pd(odd, oddNext, 0x31);
        }
      }
    }
    __m256d sum[Groups];
    for (__m256d& s : sum) s = _mm256_setzero_pd();
#pragma GCC unroll 16
    for (int i = 0; i < MaxLowestUsed; ++i)
#pragma GCC unroll 16
      for (int g = 0; g < Groups; ++g) sum[g] = _mm256_add_pd(sum[g], entry[i][g]);
    alignas(16) std::int32_t handicaps[Batch];
#pragma GCC unroll 16
    for (int g = 0; g < Groups; ++g) {
      const __m256d used =
          _mm256_cvtepi32_pd(_mm_load_si128(reinterpret_cast<const __m128i*>(sums.Used + 4 * g)));
      _mm_store_si128(reinterpret_cast<__m128i*>(handicaps + 4 * g), Rounded(sum[g], used));
    }
    HandOut(sums, handicaps);
  }
};

// The next game, as AddDifferential adds it: with 20 entries held, the
// oldest game's entry leaves, whatever its value. The oldest game's ordinal
// is 20 below the new one's, so the new game takes its ring slot.
template <typename Lanes>
[[gnu::always_inline]] inline void AddToWindow(PlayerTrack& track, double value) {
  double& slot = NextRingSlot(track);
  double leaving = Unused;
  if (track.Count == WindowCapacity)
    leaving = slot;
  else
    ++track.Count;
  slot = value;
  Lanes::Replace(track, leaving, value);
}

// ApplyHandicapRule on the track's window, its handicap left to Handicaps. The
// entries from n on are +0.0: adding them after the lowest n changes no sum
// (x + 0.0 is x, and a sum begun at +0.0 is never -0.0), so the sum is that
// of the lowest n, lowest first, as the rule adds them.
template <typename Lanes>
[[gnu::always_inline]] inline void ApplyRule(const RuleTable& rule, const PlayerTrack& track,
                                             GameRec& game, BatchSums& sums) {
  int c = track.Count;
  game.HcpStatus = rule.Status[c];
  int n = rule.Used[c];
  if (n == 0) return;
  int k = sums.Count++;
  Lanes::Capture(track, rule.Keep[c], sums.Lowest[k]);
  sums.Used[k] = n;
  sums.Game[k] = &game;
  if (sums.Count == Batch) Lanes::Handicaps(sums);
}

// One game of a batch, with its player's track (nullptr: no listed
// player's); Key and Hash only while the track is being looked up.
struct Pending {
  GameRec* Game;
  NameKey Key;
  std::uint64_t Hash;
  PlayerTrack* Track;
};

// The ring slot's line is left to be read when it is needed: which one it
// is shows only in the first line.
[[gnu::always_inline]] inline void AskForTrack(const PlayerTrack& track) {
  const char* bytes = reinterpret_cast<const char*>(&track);
  for (std::size_t line = 0; line < TrackLinesRead; ++line) __builtin_prefetch(bytes + 64 * line, 1);
}

// The next batch of games from next on, each with its track found in the
// table: first every game's name slot is asked for, then every game's
// track, so that the waits for memory overlap instead of coming one after
// another. Returns how many games the batch holds.
[[gnu::always_inline]] inline int LookUpBatch(const NameTable& table,
                                              std::vector<PlayerTrack>& tracks, GameRec*& next,
                                              Pending* pending) {
  int count = 0;
  for (; count < Batch && next != &GameList; ++count, next = next->Next) {
    Pending& p = pending[count];
    p.Game = next;
    p.Key = NameKeyOf(*next);
    p.Hash = NameHash(p.Key);
    __builtin_prefetch(FirstSlotOf(table, p.Hash));
  }
  for (int i = 0; i < count; ++i) {
    Pending& p = pending[i];
    const int t = FindName(table, p.Key, p.Hash);
    p.Track = t < 0 ? nullptr : &tracks[static_cast<std::size_t>(t)];
    if (p.Track != nullptr) AskForTrack(*p.Track);
  }
  return count;
}

// The same, each game's track taken from the readied matching (its track's
// number, or NoTrack), which holds one entry for each game from next on.
constexpr std::int32_t NoTrack = -1;
[[gnu::always_inline]] inline int ReadiedBatch(const std::int32_t*& readied,
                                               std::vector<PlayerTrack>& tracks, GameRec*& next,
                                               Pending* pending) {
  int count = 0;
  for (; count < Batch && next != &GameList; ++count, next = next->Next) {
    Pending& p = pending[count];
    p.Game = next;
    const std::int32_t t = *readied++;
    p.Track = t == NoTrack ? nullptr : &tracks[static_cast<std::size_t>(t)];
    if (p.Track != nullptr) AskForTrack(*p.Track);
  }
  return count;
}

// The games in batches, each game's track looked up in the table, or taken
// from readied when it is not nullptr. The windows take the games in list
// order, each game's lowest entries copied out as its window stands (two
// games of one player in a batch each see their own window), and the
// handicaps are worked out sixteen games at a time.
template <typename Lanes>
[[gnu::always_inline]] inline void Walk(const NameTable& table, std::vector<PlayerTrack>& tracks,
                                        const RuleTable& rule, const std::int32_t* readied) {
  BatchSums sums;
  Pending pending[Batch];
  GameRec* next = GameList.Next;
  while (next != &GameList) {
    const int count = readied != nullptr ? ReadiedBatch(readied, tracks, next, pending)
                                         : LookUpBatch(table, tracks, next, pending);
    for (int i = 0; i < count; ++i) {
      if (pending[i].Track == nullptr) continue;
      GameRec& game = *pending[i].Game;
      PlayerTrack& track = *pending[i].Track;
      int ordinal = ++track.Seen;
      double value = DifferentialOf(game);
      if (track.Active) {
        AddToWindow<Lanes>(track, value);
      } else if (game.HcpStatus != HcpNotComputed) {
        NextRingSlot(track) = value;
        continue;
      } else {
        StartWindow(track, ordinal, value);
      }
      ApplyRule<Lanes>(rule, track, game, sums);
      GamesChanged = true;
    }
  }
  Lanes::Handicaps(sums);
}

void WalkTwoLanes(const NameTable& table, std::vector<PlayerTrack>& tracks, const RuleTable& rule,
                  const std::int32_t* readied) {
  Walk<TwoLanes>(table, tracks, rule, readied);
}

[[gnu::target("avx2")]] void WalkFourLanes(const NameTable& table, std::vector<PlayerTrack>& tracks,
                                           const RuleTable& rule, const std::int32_t* readied) {
  Walk<FourLanes>(table, tracks, rule, readied);
}

// Kept from one update to the next, so that their memory is faulted in
// once: the first build, in fresh memory, costs some ten times a later one.
NameTable Table;
std::vector<PlayerTrack> Tracks;

// Each game's track, in list order, as ReadyUpdateOfAll found it, and the
// lists' count of changes then: while it is unchanged, BuildTracks numbers
// the same tracks the same way and every game has the same names, so the
// matching holds. The count never reaches the start value: nothing readied.
std::vector<std::int32_t> ReadiedTracks;
std::uint64_t ReadiedAtChange = ~std::uint64_t{0};
}  // namespace

void ReadyUpdateOfAll() {
  BuildTracks(Table, Tracks);
  ReadiedTracks.clear();
  ReadiedTracks.reserve(static_cast<std::size_t>(GameCount));
  Pending pending[Batch];
  GameRec* next = GameList.Next;
  while (next != &GameList) {
    const int count = LookUpBatch(Table, Tracks, next, pending);
    for (int i = 0; i < count; ++i) {
      const PlayerTrack* track = pending[i].Track;
      ReadiedTracks.push_back(track == nullptr ? NoTrack
                                               : static_cast<std::int32_t>(track - Tracks.data()));
    }
  }
  ReadiedAtChange = RingChanges;
}

bool ProcessorHasFourLanes() { return __builtin_cpu_supports("avx2"); }

// Each player's track holds its own window; the shared one is not needed.
void UpdateAllHandicaps([[maybe_unused]] DiffWindow& window, UpdateLanes lanes) {
  // Readied for lists that have not changed since, the table and the
  // tracks' order stand; otherwise they are built again.
  const std::int32_t* readied = ReadiedAtChange == RingChanges ? ReadiedTracks.data() : nullptr;
  if (readied != nullptr)
    std::for_each(Tracks.begin(), Tracks.end(), RestartTrack);
  else
    BuildTracks(Table, Tracks);
  const RuleTable rule;
  if (lanes == UpdateLanes::Four)
    WalkFourLanes(Table, Tracks, rule, readied);
  else
    WalkTwoLanes(Table, Tracks, rule, readied);
}

void UpdateAllHandicaps(DiffWindow& window) {
  UpdateAllHandicaps(window, ProcessorHasFourLanes() ? UpdateLanes::Four : UpdateLanes::Two);
}
