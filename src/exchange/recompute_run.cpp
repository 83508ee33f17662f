// The recompute mode: locking, loading, working every handicap out again,
// counting the games that changed and saving them, in the steps and with
// the messages of an import.
#include "exchange/recompute_run.h"

#include <array>
#include <cstdint>
#include <string>
#include <new>
#include <vector>

#include "exchange/exchange_run.h"
#include "handicap/diff_window.h"
#include "handicap/handicap_rule.h"
#include "store/files/datafiles.h"
#include "store/files/record_codec.h"
#include "store/lists/lists.h"

namespace {

using GameBytes = std::array<std::uint8_t, GameRecordSize>;

// Every game as the data file holds it, in list order.
std::vector<GameBytes> StoredGames() {
  std::vector<GameBytes> stored;
  stored.reserve(static_cast<std::size_t>(GameCount));
  for (GameRec* game = GameList.Next; game != &GameList; game = game->Next)
    EncodeGame(*game, stored.emplace_back().data());
  return stored;
}

// Everything before the save: the club's folder opened as for any change,
// and the work; false when it said why not. changed: the games whose stored
// bytes differ afterwards.
bool ReadyRecompute(int& changed) {
  if (!OpenClubForChange("recompute", "nothing changed")) return false;
  changed = RecomputeAndCount();
  return true;
}
}  // namespace

int RecomputeAndCount() {
  const std::vector<GameBytes> before = StoredGames();
  RecomputeAllHandicaps(HandicapWindow);
  const std::vector<GameBytes> after = StoredGames();
  int changed = 0;
  for (std::size_t i = 0; i < before.size(); ++i) changed += before[i] != after[i];
  return changed;
}

int RunRecompute() {
  int changed = 0;
  try {
    if (!ReadyRecompute(changed)) return 1;
  } catch (const std::bad_alloc&) {
    SayLine("not enough memory to recompute the handicaps");
    SayLine("nothing changed");
    return 1;
  }
  const std::string said = "every handicap worked out again from each player's first game";
  if (changed == 0) {
    SayLine(said + ": no game changed, nothing written");
    return 0;
  }
  // Only the games changed; the other lists' flags are as the load left them.
  if (!SaveChange("nothing changed")) return 1;
  SayLine(said + ": " + Counted(changed, ExchangeKind::Games) + " changed");
  return 0;
}
