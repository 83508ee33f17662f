// The data files a journal's header ties, kept while a save replaces them.
// A journal's entries replay only over the files as they were loaded, and a
// save that replaces one file and then fails with another leaves the files
// neither all as loaded nor all as saved. So before a save replaces a data
// file while the journal holds changes, the file as loaded gets a second
// name beside it, its base "<file>.base" (a link: no bytes are copied, so
// it works on a full disk); a file rewritten in place gets a copy. A start
// that finds such a journal puts the bases back before it replays the
// journal over the files; a save of every changed list removes the bases
// with the journal.
#pragma once

#include <string>

#include "store/files/journal_format.h"

std::string JournalBaseOf(const std::string& dataPath);

// Before a save replaces the file at dataPath; needed while the journal
// holds changes (JournalHoldsChanges). True when its base is there (made
// now, or by an earlier save since the journal began) or is not needed;
// made tells whether this call made it, so a replacement that fails can
// drop it (DropJournalBase).
bool KeepJournalBase(const std::string& dataPath, bool needed, bool& made);
// The same before a save rewrites the file in place (fd, held open): the
// rewrite changes the bytes that every name of the file shows, so the base
// is a copy of them, synced with its name before the rewrite begins.
bool KeepJournalBaseCopy(const std::string& dataPath, int fd, bool needed, bool& made);
void DropJournalBase(const std::string& dataPath);
// The bases this run made go (a save of every changed list); the run
// forgets them either way.
void RemoveKeptBases();
void ForgetKeptBases();

// The data files as the journal's header ties them: each file on disk that
// differs from the header is matched against its base instead, and fromBase
// tells which are. False when a file matches neither; error is set when one
// cannot be read.
bool MatchFilesOrBases(const JournalHeaderRec& header, bool (&fromBase)[3], int& error);
// Puts those bases back: renamed over their files, or copied into a file
// that a rename would not leave as it is (one of several names, or of
// another owner). The files are as loaded again.
bool RestoreBases(const bool (&fromBase)[3], int& error);
// Removes the bases found beside the data files (a journal no longer needs
// them): regular files of this user only.
void RemoveLeftBases();
