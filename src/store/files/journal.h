// The session journal (its bytes: journal_format.h, its names:
// file_names.h). The first confirmed change of a run makes it, with a header
// that ties it to the data files as they were loaded; each change is
// appended and synced before the prompt returns, so that a crash, a kill or
// a power loss loses nothing the user has confirmed. A save commits by
// appending one record that names its new images (save_lists.h) and removes
// the journal once the files are replaced. A run that confirms no change
// leaves no journal.
//
// The journal lives beside the data files as golf.jnl, or in the user's
// state folder where the club's folder takes no new file or golf.jnl is
// someone else's. It is covered by the data files' lock: only the process
// holding it writes or removes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/files/journal_format.h"

// Starts this run's journal over the files as loaded. Nothing is written
// until the first change. keep false: the run journals nothing (no place
// for a journal), though a save still commits where it can.
void BeginJournal(const JournalHeaderRec& loaded, bool keep = true);
// Whether a journal could be made now: 0, or why not (the club's folder
// takes no new file, and there is no state folder that would).
int JournalPlaceError();
// Takes over the journal found at start at path, whose header ties the files
// as loaded and whose changes were just taken back: cut to wholeBytes (a
// torn last record left out), later changes appended after it.
bool ContinueJournal(const std::string& path, const JournalHeaderRec& loaded,
                     std::uint64_t wholeBytes, int& error);

// True while the changes of this run are journalled: begun and not given up.
bool JournalKept();
// Appends the change and syncs it (making the journal with the first). A
// journal whose name no longer leads to it (removed or moved by someone) is
// made afresh with every change it held, and that is said. A write or sync
// that fails gives the journal up for the rest of the run, said once: what
// it held is set aside, never to be offered again, and the changes stay in
// memory for the next save.
void JournalChange(const JournalEntryRec& entry);

enum class JournalEvent {
  GivenUp,     // a change could not be written (error)
  MadeAfresh,  // the journal was gone from its name and is made again
};
using JournalNote = void (*)(JournalEvent event, int error);
void SetJournalNote(JournalNote note);

// Whether error, from making a journal, says that no folder takes one (a
// folder that refuses new files, a name taken by another's file), rather
// than that the disk fails.
bool NoJournalPlace(int error);

// A save's side of the journal. ReadyJournalForSave makes sure a journal is
// on disk to commit to (a run given up, or an import, makes one with its
// header), not yet synced into its folder: the save syncs JournalFolder with
// its images. False with error set when none can be had: the save then goes
// on without a commit.
bool ReadyJournalForSave(int& error);
// Makes the journal's name durable with the save's images: a sync of its
// folder. 0, or -1 with errno set.
int SyncJournalFolder();
// A save that failed before its commit: a journal made for it alone goes.
void DropJournalOfSave();
// The folder of the journal on disk ("." beside the data files); empty when
// there is none.
std::string JournalFolder();
// Appends the commit and syncs it: from here the save is the files' state,
// and a start finishes it. False with error set when it failed: it is then
// cut off again and the journal goes on as before; only when even that
// fails is the journal given up, and mayStand tells that the commit may
// still be on disk, so its images must stay for the next start.
bool CommitSave(const SaveCommitRec& commit, int& error, bool& mayStand);
// After the files are replaced: the journal goes (emptied where its folder
// no longer lets it go, which holds nothing just the same), with what a
// give-up of this run set aside, and a run that goes on journals its
// changes over the files as saved.
void RemoveJournal(const JournalHeaderRec& saved);
// Lets go of the journal and leaves it on disk (the end of a run that did
// not save, a test starting afresh).
void CloseJournal();

// The path of the journal on disk this run writes; empty when none.
const std::string& JournalPath();

// Renames the journal at path to path.N, the first N from 1 not taken, so
// that it is kept but never offered again. Returns the new name, or an empty
// one with error set.
std::string SetJournalAside(const std::string& path, int& error);
