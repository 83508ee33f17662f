// Taking back the changes of a session journal: each entry goes through the
// very step its dialogue took when the user confirmed it, so the lists,
// counts, changed flags, windows and repeat values come out as they were at
// the last confirmed change.
#pragma once

#include <cstddef>
#include <vector>

#include "store/files/journal_format.h"

// How many changes of each kind the entries hold, for the question at start.
struct JournalSummary {
  int Added[3] = {};    // players, courses, games
  int Deleted[3] = {};  // players, courses, games
  int Updates = 0;      // handicap updates, of one player or of all
};
JournalSummary SummarizeJournal(const std::vector<JournalEntryRec>& entries);

// Replays the entries in order and redraws the game window. Stops at the
// first entry that does not fit the lists as they stand (a position out of
// range, a duplicate, a full list): returns how many were taken.
std::size_t ReplayJournal(const std::vector<JournalEntryRec>& entries);
