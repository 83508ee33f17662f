// A table from a player's two names, compared exactly (letter case
// included, as GameOfPlayer compares them), to a number the caller chooses.
// Lets one walk of GameList find each game's player without a walk of
// PlayerList per game.
#pragma once

#include <cstdint>
#include <vector>

#include "store/records.h"

// The bytes within each name's length, zero beyond it, and both lengths:
// two keys are equal exactly when both names are identical.
struct NameKey {
  std::uint64_t Words[4] = {};
  std::uint16_t Lengths = 0;
  bool operator==(const NameKey&) const = default;
};

NameKey MakeNameKey(const Name12& first, const Name12& last);

struct NameTable {
  struct Slot {
    NameKey Key;
    int Value = -1;  // -1: empty
  };
  std::vector<Slot> Slots;
  std::size_t Mask = 0;
};

// Empties the table and sizes it for up to count keys.
void ResetNameTable(NameTable& table, int count);
// The value stored under key, or -1.
int FindName(const NameTable& table, const NameKey& key);
// Stores value under key unless the key is there already; true when stored.
// REQUIRES: fewer keys than the count given to ResetNameTable.
bool AddName(NameTable& table, const NameKey& key, int value);
