// The one step that opens a club's folder, for a session, an import, and for
// an export or a read-only view, so that each of them sees the files alike:
//
//   lock    the data files (not for looking: an export or a view)
//   finish  a save that the journal shows committed is finished from its
//           images, without a question (a view writes nothing: it loads
//           those images in place of the files, as a session would find
//           them once finished)
//   sweep   what is ours and stale goes: images that no commit covers, a
//           journal that holds no change; anything else at those names is
//           left alone and named
//   load    the three files into the lists
//
// A journal of changes that no commit covers is left to the caller: a
// session offers it, an import refuses to go on, an export and a view say
// that what they show leaves it out.
#pragma once

#include <cstddef>
#include <string>

#include "store/files/datafiles.h"
#include "store/files/journal_format.h"
#include "store/files/store_failure.h"

// A session and an import write (under the lock); an export and a view only
// look. A session and a view are on the screen, where a missing file's
// message shows.
enum class ClubUse { Session, Import, Export, View };

// A journal found at start.
struct FoundJournal {
  std::string Path;       // empty: none
  std::size_t Size = 0;   // its bytes
  int Error = 0;          // it could not be read
  JournalRead Read = JournalRead::Whole;
  JournalContents Contents;
};

// Whether the journal holds confirmed changes that no commit covers, or may
// (it cannot be read, or is damaged beyond what a crash in the first change
// leaves): the one answer every mode gives.
bool JournalHoldsChanges(const FoundJournal& found);

// A refused lock: failure's Place holds the message.
inline constexpr int ClubLocked = -1;

// Opens the club's folder in the current directory for use and loads the
// lists (a session creates a missing file, with its message to note; other
// uses leave it missing). waiting receives a journal that holds changes.
// False with failure set when the start cannot go on: nothing is loaded
// then, and whatever a committed save left stays for the next start.
bool OpenClubFolder(ClubUse use, LoadNote note, FoundJournal& waiting, StoreFailure& failure);
