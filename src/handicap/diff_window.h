// The differential window: the differentials of a player's most recent games
// (at most 20, the game being computed included), kept in ascending order so
// that the handicap rule takes the lowest ones from its front. A game's
// ordinal is its 1-based position among its player's games in GameList.
#pragma once

#include <cstdint>
#include <span>

#include "store/lists/records.h"

inline constexpr int WindowCapacity = 20;

// Entries 1 to EntryCount are in use; slot 0 of each array is never used.
// Invariant: the entries hold the games with ordinals
// LastOrdinal - EntryCount + 1 to LastOrdinal, one each; Ordinal[i] and
// Diff[i] describe the same game and move together; once Sorted, Diff never
// decreases.
struct DiffWindow {
  std::int16_t EntryCount = 0;
  std::int16_t LastOrdinal = 0;
  std::int16_t Ordinal[WindowCapacity + 1] = {};
  Real48 Diff[WindowCapacity + 1] = {};
  bool Sorted = false;
};

// Sets entry i to one game's ordinal and differential.
void SetEntry(DiffWindow& window, int i, std::int16_t ordinal, Real48 diff);

// The one window of the handicap engine, reused for every player's update.
extern DiffWindow HandicapWindow;

// A game as an update groups it: the record, with the two fields that the
// window steps read copied beside it as the grouping walks GameList. A
// player's games are then read one after another in memory, rather than
// from records strewn over the whole list, which a cache misses.
struct GroupedGame {
  GameRec* Rec;
  Real48 Differential;
  std::uint8_t HcpStatus;
};
// One player's games in GameList order: a game's ordinal is its index plus
// one.
using PlayerGames = std::span<const GroupedGame>;

// How many of the player's games come before the player's first game with
// HcpStatus 0; -1 when there is no such game.
std::int16_t ComputedPrefixLength(PlayerGames games);

// Loads the player's games with ordinals max(1, k - 18) to k + 1, oldest
// first and unsorted; the first game to work out is games[k].
// REQUIRES: k is what ComputedPrefixLength just gave for these games, not -1.
void PreloadWindow(DiffWindow& window, PlayerGames games, std::int16_t k);

// On an unsorted window: sorts it, and the value is not added. On a sorted
// one: adds the value as the newest game, evicting the oldest once 20 are held.
void AddDifferential(DiffWindow& window, Real48 value);

// Drops the entry in slot p and puts v at its place in the ascending order,
// before any entries equal to it, with the next ordinal.
void PlaceDifferential(DiffWindow& window, int p, Real48 v);

void SortWindow(DiffWindow& window);
// Quicksort of entries lo to hi by Diff, each Ordinal moving with its Diff.
void SortEntries(DiffWindow& window, int lo, int hi);
// Partitions entries lo to hi around entry lo; returns the pivot's final index.
int PartitionEntries(DiffWindow& window, int lo, int hi);
