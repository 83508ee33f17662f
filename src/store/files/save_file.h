// Saving one data file whole. Normally the new image goes into a temporary
// file beside the file actually used, is synced, and is renamed over it, so
// that any failure leaves the old file as it was. Where a new file could not
// be the same file (more than one hard link, an owner or mode a new file
// cannot take, a directory that refuses new files) the file is rewritten in
// place through the descriptor held since loading, so every name, the owner
// and the mode stay; the new image is kept beside the journal first, so a
// crash in the middle is mended at the next start (rewrite_image.h). A full
// disk or an input/output error never leads to an in-place rewrite.
#pragma once

#include <cstdint>

#include "store/files/held_file.h"

// Writes a file's new image into fd from offset 0: false with errno set when
// a write fails; written receives the bytes put so far.
using ImageWriter = bool (*)(int fd, std::uint64_t& written);

struct FileImage {
  std::uint64_t Bytes = 0;  // its length
  ImageWriter Write = nullptr;
};

struct FileSaveResult {
  int Code = 0;             // 0 saved, else the system's error number
  bool Incomplete = false;  // rewritten in place and cut short: the file on
                            // disk is neither old nor new
  bool Renamed = false;     // replaced through a new file: its folder
                            // (file.DirFd) wants a sync (SyncRenamesOf)
};

// Saves image as file's contents. REQUIRES: OpenExisting(file) succeeded.
// On success file holds the file now on disk; no failure leaves a temporary
// file behind. A file replaced through a new one is in place at once; the
// caller syncs its folder, once for all the files of a save.
FileSaveResult SaveHeldFile(HeldFile& file, const FileImage& image);

// Makes the renames of a save durable: one sync of each folder that holds
// any of the files renamed (a crash before it leaves each file old or new,
// as between two renames). A folder that cannot be synced loses nothing the
// renames have not already shown.
void SyncRenamesOf(HeldFile* const* renamed, int count);
