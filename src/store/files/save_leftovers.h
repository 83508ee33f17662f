// What a save leaves behind when it is cut short, as a start deals with it
// (club_folder.h): a committed save is finished from its images, and images
// no commit covers are removed. REQUIRES: the data files opened
// (OpenDataFiles) and, but for ShowCommittedImages, locked.
#pragma once

#include "store/files/datafiles.h"
#include "store/files/journal_format.h"
#include "store/files/store_failure.h"

enum class Finished {
  Done,     // every file is as the commit has it
  Lost,     // an image is gone or spoilt: its file is left as it was
  Stopped,  // a file could not be written: failure says why
};

// Brings each file of the commit to its image: a file already as the commit
// has it is left alone; otherwise its image, checked against the commit, is
// renamed over it or copied into it. Says which files it saved.
Finished FinishCommittedSave(const SaveCommitRec& commit, LoadNote note, StoreFailure& failure);

// For a view: each file not yet as the commit has it is read from its image
// instead, when the image holds what the commit says. Writes nothing.
void ShowCommittedImages(const SaveCommitRec& commit);

// Removes every image of the club's files (beside them, beside a link's
// target, in the state folder): with no commit left to finish, each is
// stale. Anything else at those names is named to note and left alone.
void RemoveStaleImages(LoadNote note);

// "  golf.jnl is not this user's own file: left alone".
void NoteForeign(LoadNote note, const std::string& path);
