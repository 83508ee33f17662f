// The handicap rule and the recomputation of one player's, a numbered
// player's or every player's games from their first uncomputed game on.
#pragma once

#include <cstdint>

#include "handicap/diff_window.h"
#include "store/lists/real48.h"
#include "store/lists/records.h"

// How many of the lowest differentials the rule averages for c entries
// (0 when there are too few games), and the status that goes with it.
int LowestUsed(int c);
std::uint8_t StatusFor(int c);
// The handicap from the sum of the n lowest differentials (n >= 1), added
// lowest first: their mean times HandicapFactor, rounded half away from
// zero, held within 16 bits. Inline: the update of all players may call it
// for every game.
inline std::int16_t RoundedHandicap(double sum, int n) {
  constexpr double factor = Real48ToDouble(HandicapFactor);
  double product = sum / n * factor;
  // Differentials come from any rating the user typed, so a product beyond
  // 16 bits is held at the limit instead of being converted out of range.
  if (!(product < INT16_MAX + 0.5)) return INT16_MAX;
  if (!(product > INT16_MIN - 0.5)) return INT16_MIN;
  // Halves away from zero, as std::round, without a call or a branch on
  // the fraction: the whole part and the fraction are exact in this range.
  auto whole = static_cast<int>(product);
  double fraction = product - whole;
  whole += static_cast<int>(fraction >= 0.5) - static_cast<int>(fraction <= -0.5);
  return static_cast<std::int16_t>(whole);
}

// window holds the game's differential and its player's games before it (up
// to 20 in all). Sets the game's HcpStatus, its Handicap unless the status is
// 1, and GamesChanged.
void ApplyHandicapRule(const DiffWindow& window, GameRec& game);

// Recomputes the player's games from the first with HcpStatus 0 to the last.
// A player with no uncomputed game changes nothing.
void UpdatePlayerHandicaps(DiffWindow& window, const PlayerRec& player);

// number: a player's position as the player window shows it. False, with
// nothing done, outside 1 to PlayerCount.
bool UpdatePlayerByNumber(DiffWindow& window, std::int32_t number);

// The same results, game by game, as UpdatePlayerHandicaps for each player in
// PlayerList order, in one walk of GameList and passes over arrays (see
// all_players.cpp).
void UpdateAllHandicaps(DiffWindow& window);

// Counts the handicaps set: every game the rule is applied to, and every
// update of all players written. What is worked out from the games'
// handicaps holds while it stays as it was then.
inline std::uint64_t HandicapChanges = 0;

// Works out UpdateAllHandicaps for the lists and handicaps as they stand and
// writes nothing: groups the games by player and computes each game's new
// status and handicap. The next update writes just that, as long as no
// list has changed since (RingChanges) and no handicap has been set
// (HandicapChanges); otherwise it works the update out again, grouping the
// games again only if a list has changed. Meant for the time the user takes
// to answer.
void ReadyUpdateOfAll();

// The update is worked out with two doubles to a register, as every x86-64
// has them, or with AVX2's four. UpdateAllHandicaps takes four when the
// processor has them; each can be asked for here.
enum class UpdateLanes { Two, Four };
bool ProcessorHasFourLanes();
// REQUIRES: lanes is Two, or ProcessorHasFourLanes().
void UpdateAllHandicaps(DiffWindow& window, UpdateLanes lanes);
