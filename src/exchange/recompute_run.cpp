// The recompute mode: locking, loading, working every handicap out again,
// counting the games that changed and saving them, in the steps and with
// the messages of an import.
#include "exchange/recompute_run.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "handicap/diff_window.h"
#include "handicap/handicap_rule.h"
#include "store/files/club_folder.h"
#include "store/files/club_lock.h"
#include "store/files/datafiles.h"
#include "store/files/journal.h"
#include "store/files/record_codec.h"
#include "store/lists/lists.h"

namespace {
constexpr const char* NothingChanged = "parvanta: nothing changed\n";

using GameBytes = std::array<std::uint8_t, GameRecordSize>;

// Every game as the data file holds it, in list order.
std::vector<GameBytes> StoredGames() {
  std::vector<GameBytes> stored;
  stored.reserve(static_cast<std::size_t>(GameCount));
  for (GameRec* game = GameList.Next; game != &GameList; game = game->Next)
    EncodeGame(*game, stored.emplace_back().data());
  return stored;
}

// Everything before the save: the lock, the club's folder opened, and the
// work; false when it said why not. changed: the games whose stored bytes
// differ afterwards.
bool ReadyRecompute(int& changed) {
  std::string message;
  if (!LockClubFiles(message)) {
    std::fprintf(stderr, "%s\n%s", message.c_str(), NothingChanged);
    return false;
  }
  StoreFailure failure;
  FoundJournal waiting;
  if (!OpenClubFolder(ClubUse::Import, [](std::string_view message) {
        const std::size_t text = std::min(message.find_first_not_of(' '), message.size());
        std::fprintf(stderr, "parvanta: %.*s\n", static_cast<int>(message.size() - text),
                     message.data() + text);
      }, waiting, failure)) {
    std::fprintf(stderr, "parvanta: cannot load the data files: %s\n%s", failure.Place.c_str(),
                 NothingChanged);
    return false;
  }
  // Saving the files would leave the journal's changes no files to go back
  // into: they would be set aside at the next start.
  if (!waiting.Path.empty()) {
    std::fprintf(stderr,
                 "parvanta: the unsaved changes of a session that did not end with a save "
                 "wait in %s;\nstart parvanta here to take them back or set them aside, "
                 "then recompute\n%s",
                 waiting.Path.c_str(), NothingChanged);
    return false;
  }
  // The save commits in a journal of its own, over the files as loaded.
  BeginJournal(LoadedTies(), false);
  const std::vector<GameBytes> before = StoredGames();
  RecomputeAllHandicaps(HandicapWindow);
  const std::vector<GameBytes> after = StoredGames();
  changed = 0;
  for (std::size_t i = 0; i < before.size(); ++i) changed += before[i] != after[i];
  return true;
}
}  // namespace

int RunRecompute() {
  int changed = 0;
  try {
    if (!ReadyRecompute(changed)) return 1;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "parvanta: not enough memory to recompute the handicaps\n%s",
                 NothingChanged);
    return 1;
  }
  const char* said = "parvanta: every handicap worked out again from each player's first game";
  if (changed == 0) {
    std::fprintf(stderr, "%s: no game changed, nothing written\n", said);
    return 0;
  }
  // Only the games changed; the other lists' flags are as the load left them.
  SaveReport report;
  if (!SaveDataFiles(report)) {
    for (int i = 0; i < report.Count; ++i)
      std::fprintf(stderr, "parvanta: cannot save %s: %s\n", report.Failed[i].File,
                   std::strerror(report.Failed[i].Code));
    return 1;
  }
  std::fprintf(stderr, "%s: %d %s changed\n", said, changed, changed == 1 ? "game" : "games");
  return 0;
}
