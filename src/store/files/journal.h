// The session journal this run keeps (its bytes: journal_format.h, its
// place: journal_place.h). Each confirmed change is appended and synced
// before the prompt returns, so that a crash, a kill or a power loss loses
// nothing the user has confirmed; a Quit that saved everything removes it.
// A journal that cannot be written never costs the session its changes:
// the change stays in memory and the journal is given up.
#pragma once

#include <cstdint>
#include <string>

#include "store/files/file_tie.h"
#include "store/files/journal_format.h"


// Starts this run's journal: an empty file at its place (CreateJournalFile).
// False with error set when none can be kept; the run goes on without. The
// header goes in with the first change, and the file's name is synced into
// its folder then, so a start waits for no sync and a run that changes
// nothing pays for no tie of the data files.
bool StartJournal(int& error);
// Takes over a journal found at start whose entries were just replayed: it
// is cut back to wholeBytes (a torn last entry left out) and later changes
// are appended after them.
bool ContinueJournal(const std::string& path, std::uint64_t wholeBytes, int& error);

// True while a journal is kept.
bool JournalKept();
// True while this run's journal on disk holds changes, also one given up
// after a failed append: a save then keeps the files it replaces
// (journal_base.h).
bool JournalHoldsChanges();
// A data file replaced while the journal held changes, without its base (a
// rewrite in place, a base that could not be made): the files are no longer
// as the journal's header has them. The journal is still kept, but the next
// start sets it aside instead of offering it.
void NoteReplacedWithoutBase();
// True while a journal is kept that the next start would offer.
bool JournalOffered();
// Appends the change and syncs it. Without a journal it does nothing. A
// write or sync that fails gives the journal up (what it held stays on
// disk, whole, and JournalPath names it still) and calls the failure note
// once with the system's error.
void JournalChange(const JournalEntryRec& entry);
using JournalFailureNote = void (*)(int error);
void SetJournalFailureNote(JournalFailureNote note);

// After a save of every changed list: this run's journal is removed, for
// good, also one given up after a failed append, and the bases with it.
void RemoveJournal();
// Lets go of the journal and leaves it on disk (the end of a run that did
// not save, a test starting afresh).
void CloseJournal();

// Reads the journal at path whole (a regular file of at most 64 MiB).
bool ReadJournalFile(const std::string& path, JournalBytes& bytes, int& error);
// Renames the journal at path to path.N, the first N from 1 not taken, so
// that it is kept but never offered again. Returns the new name, or an empty
// one with error set.
std::string SetJournalAside(const std::string& path, int& error);
