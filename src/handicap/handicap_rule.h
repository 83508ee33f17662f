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
// zero, held within 16 bits.
std::int16_t RoundedHandicap(double sum, int n);

// window holds the game's differential and its player's games before it (up
// to 20 in all). Sets the game's HcpStatus, its Handicap unless the status is
// 1, and GamesChanged.
void ApplyHandicapRule(const DiffWindow& window, GameRec& game);

// Recomputes the player's games from the first with HcpStatus 0 to the last.
// A player with no uncomputed game changes nothing. The player's games are
// grouped in one walk of GameList and go through the steps below.
void UpdatePlayerHandicaps(DiffWindow& window, const PlayerRec& player);

// number: a player's position as the player window shows it. False, with
// nothing done, outside 1 to PlayerCount.
bool UpdatePlayerByNumber(DiffWindow& window, std::int32_t number);

// The steps of every update, over one player's games grouped beforehand:
// all of them, in GameList order, as they stood when grouped. The games
// from the first with HcpStatus 0 to the last are worked out; the results
// go into the games' records.
void UpdatePlayerHandicaps(DiffWindow& window, PlayerGames games);

// UpdatePlayerHandicaps for each player in PlayerList order, with the games
// grouped by player first so that no player walks the whole GameList (see
// all_players.cpp).
void UpdateAllHandicaps(DiffWindow& window);

// Every game of every listed player worked out again from the player's
// first game, as if every one had just been entered (MarkNotComputed):
// what UpdateAllHandicaps gives after such a reset. Games of no listed
// player are left alone.
void RecomputeAllHandicaps(DiffWindow& window);
