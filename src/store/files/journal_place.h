// Where the current directory's session journal lives. Beside the data
// files as golf.jnl when the directory takes a new file; otherwise in the
// user's state directory ($XDG_STATE_HOME, else ~/.local/state, under
// parvanta/), named after the data directory's identity (its device and
// inode numbers), so that each directory has a journal of its own there.
// The journal is covered by the data files' lock: only the process holding
// it opens, writes or removes it.
#pragma once

#include <string>

inline constexpr const char* JournalFileName = "golf.jnl";

// The folder for journals of directories that take no new files:
// $XDG_STATE_HOME/parvanta (an absolute XDG_STATE_HOME only), else
// $HOME/.local/state/parvanta. Empty when neither can be named.
std::string StateJournalFolder();

// The journal's path in the state folder for the current directory
// ("<folder>/<device>-<inode>.jnl"); empty when there is none to name.
std::string StateJournalPath();

// The journal found on disk for the current directory: golf.jnl beside the
// data files, else the one in the state folder; empty when neither exists.
std::string FindJournal();

// True when a journal of a session that did not end with a save, holding at
// least one change, waits for the current directory. Reads only the
// journal's length: it takes no lock and changes nothing.
bool JournalWaiting();

// Creates this run's journal, empty, exclusively: beside the data files
// where the directory takes a new file, else in the state folder (made as
// needed, mode 0700). Returns its descriptor (read and write) with path set,
// or -1 with errno set (from the place tried last). An existing file at
// either place is never opened: FindJournal comes first.
int CreateJournalFile(std::string& path);

// The path of the journal this run holds (set by CreateJournalFile, or by
// HoldJournalPath for a journal taken over from an earlier run); empty when
// no journal is kept.
const std::string& JournalPath();
// The folder of JournalPath ("." beside the data files); empty when no
// journal is kept. Files that must survive with the journal go here.
std::string JournalFolder();
// Names the journal this run holds; an empty path: none.
void HoldJournalPath(const std::string& path);
