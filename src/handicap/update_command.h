// The Update handicaps command, and its two confirmed steps, which the
// replay of a session journal takes too.
#pragma once

#include <cstdint>

void UpdateHandicapsCommand();

// Updates the numbered player's games (UpdatePlayerByNumber) and journals
// it. False, with nothing done, outside 1 to PlayerCount.
bool UpdateOnePlayer(std::int32_t number);
// Updates every player's games (UpdateAllHandicaps) and journals it.
void UpdateEveryPlayer();
