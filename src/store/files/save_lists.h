// The one way a data file is ever written after its start: a save of the
// changed lists in three steps (docs/durability.md has the states and the
// rules it keeps).
//
//   prepare  each changed list's whole new image goes into a file of its own
//            (file_names.h), synced: beside the file, to be renamed over
//            it, or, for a file a new one could not stand in for (more than
//            one name, an owner or mode a new file cannot keep, a folder
//            that takes no new file now), beside the journal or in the state
//            folder, to be copied into it; then the folders are synced.
//   commit   one record appended to the journal and synced names every
//            image, its length and checksum (journal.h).
//   replace  each image renamed over its file, or copied into it and synced;
//            the folders synced; the journal removed.
//
// A failure before the commit replaces nothing: the images go, the journal
// and every record in memory stay, and the save can be made again. Once the
// commit is on disk the save is the files' state: what a crash or a failure
// leaves of the replacing, the next start finishes from the images.
#pragma once

#include <cstdint>

#include "store/files/held_file.h"
#include "store/files/journal_format.h"

// Writes a list's whole image into fd from offset 0: false with errno set
// when a write fails. written receives the bytes put, crc their CRC-32.
using ImageWriter = bool (*)(int fd, std::uint64_t& written, std::uint32_t& crc);

struct ListImage {
  bool Changed = false;
  std::uint64_t Bytes = 0;  // its length
  ImageWriter Write = nullptr;
};

struct SaveFailure {
  const char* File = nullptr;  // "golf.gam"
  int Code = 0;                // the system's error number
};

struct SaveReport {
  // Not saved, nothing replaced: each changed file with the reason.
  int Count = 0;
  SaveFailure Failed[3];
  // What all the images take, when a disk had no room for them.
  std::uint64_t BytesNeeded = 0;
  // Saved and committed, but not yet in place (a replacement or a folder's
  // sync failed): the next start finishes them from the journal.
  int Unfinished = 0;
  SaveFailure NotInPlace[3];
};

// Saves the changed lists as the files held (REQUIRES: each opened, or
// never loaded: Path empty, opened here). True when every changed list is
// saved; ties then holds each file's contents (unchanged ones as given).
bool SaveLists(HeldFile* const (&held)[3], const ListImage (&images)[3], SaveReport& report,
               FileTieRec (&ties)[3]);
