// Replaying a session journal through the dialogues' confirmed steps.
#include "app/replay.h"

#include "entry/add_game.h"
#include "entry/add_record.h"
#include "entry/delete_record.h"
#include "handicap/update_command.h"
#include "store/files/record_codec.h"
#include "store/lists/lists.h"
#include "windows/list_windows.h"

namespace {
// Journal entries are either tallied by kind for the summary or carried out one by one. For a
// replay, Take turns each entry into a call on the link, delete or update step that the dialogues
// also use, and its bool answer decides whether the loop goes on.
int ListIndex(char list) { return list == 'P' ? 0 : list == 'C' ? 1 : 2; }

bool Take(const JournalEntryRec& entry) {
  switch (entry.Kind) {
    case JournalKind::PlayerAdded: {
      // Checked before the allocation, so a full list refuses the entry with no record to release.
      // From LinkNewPlayer on, the record is no longer this function's to free.
      if (PlayerCount >= MaxRecords) return false;
      auto* rec = new PlayerRec;
      DecodePlayer(entry.Record, *rec);
      return LinkNewPlayer(rec);
    }
    case JournalKind::CourseAdded: {
      if (CourseCount >= MaxRecords) return false;
      auto* rec = new CourseRec;
      DecodeCourse(entry.Record, *rec);
      return LinkNewCourse(rec);
    }
    case JournalKind::GameAdded: {
      if (GameCount >= MaxRecords) return false;
      auto* rec = new GameRec;
      DecodeGame(entry.Record, *rec);
      // The rating travels beside the record because LinkNewGame stores it in the course sentinel
      // for repeats. It reports no refusal, so only a full list stops a game.
      LinkNewGame(rec, entry.Rating);
      return true;
    }
    case JournalKind::Deleted:
      return DeleteRecordAt(entry.List, entry.Number);
    case JournalKind::PlayerUpdated:
      return UpdateOnePlayer(entry.Number);
    case JournalKind::AllUpdated:
      UpdateEveryPlayer();
      return true;
  }
  return false;
}
}  // namespace

JournalSummary SummarizeJournal(const std::vector<JournalEntryRec>& entries) {
  JournalSummary summary;
  for (const JournalEntryRec& entry : entries) {
    switch (entry.Kind) {
      case JournalKind::PlayerAdded: ++summary.Added[0]; break;
      case JournalKind::CourseAdded: ++summary.Added[1]; break;
      case JournalKind::GameAdded: ++summary.Added[2]; break;
      case JournalKind::Deleted: ++summary.Deleted[ListIndex(entry.List)]; break;
      case JournalKind::PlayerUpdated:
      case JournalKind::AllUpdated: ++summary.Updates; break;
    }
  }
  return summary;
}

std::size_t ReplayJournal(const std::vector<JournalEntryRec>& entries) {
  // Serves as both index and count: if the second of three entries is refused, 1 is returned and
  // the third is never tried.
  std::size_t taken = 0;
  while (taken < entries.size() && Take(entries[taken])) ++taken;
  // The update command redraws the game window after it; so does the replay.
  DrawGameWindow(GameWindow);
  return taken;
}
