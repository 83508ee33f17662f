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
#include "store/files/datafiles.h"
#include "store/files/directory_lock.h"
#include "store/files/journal_base.h"
#include "store/files/journal_place.h"
#include "store/files/record_codec.h"
#include "store/files/rewrite_image.h"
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

// Everything before the save: the lock, the journal, the mend, the load
// and the work; false when it said why not. changed: the games whose
// stored bytes differ afterwards.
bool ReadyRecompute(int& changed) {
  std::string message;
  if (!LockDataDirectory(message)) {
    std::fprintf(stderr, "%s\n%s", message.c_str(), NothingChanged);
    return false;
  }
  // Saving the files would leave the journal's changes no files to go back
  // into: they would be set aside at the next start.
  if (JournalWaiting()) {
    std::fprintf(stderr,
                 "parvanta: the unsaved changes of a session that did not end with a save "
                 "wait in %s;\nstart parvanta here to take them back or set them aside, "
                 "then recompute\n%s",
                 FindJournal().c_str(), NothingChanged);
    return false;
  }
  // A save rewritten in place that a crash cut short is mended first, as a
  // session's start mends it, so the work is done on whole files.
  StoreFailure failure;
  if (!MendInterruptedRewrites(failure, [](std::string_view message) {
        const std::size_t text = std::min(message.find_first_not_of(' '), message.size());
        std::fprintf(stderr, "parvanta: %.*s\n", static_cast<int>(message.size() - text),
                     message.data() + text);
      })) {
    std::fprintf(stderr, "parvanta: cannot mend the data files: %s\n%s", failure.Place.c_str(),
                 NothingChanged);
    return false;
  }
  if (!LoadDataFiles(failure, nullptr)) {
    std::fprintf(stderr, "parvanta: cannot load the data files: %s\n%s", failure.Place.c_str(),
                 NothingChanged);
    return false;
  }
  // No journal waits, so no base is needed: one left by a crash would be a
  // second name of a file, which the save would keep.
  RemoveLeftBases();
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
      std::fprintf(stderr, "parvanta: cannot save %s: %s%s\n", report.Failed[i].File,
                   std::strerror(report.Failed[i].Code),
                   report.Failed[i].Incomplete ? " (the file is left incomplete)" : "");
    return 1;
  }
  std::fprintf(stderr, "%s: %d %s changed\n", said, changed, changed == 1 ? "game" : "games");
  return 0;
}
