// The new image of a data file that is rewritten in place, kept where it
// survives a crash until the rewrite is on disk. A power loss in the middle
// of an in-place rewrite leaves the file neither old nor new; the image lets
// the next start write it whole before anything is loaded.
//
// The image lives in the journal's folder (beside the data files, or in the
// state folder when the directory takes no new file), named after the
// journal and the data file: golf.gam.img beside golf.jnl, or
// <device>-<inode>.gam.img beside <device>-<inode>.jnl. Its bytes are the
// file's new contents, then a trailer of 40 bytes (little-endian):
//   0 magic "PVIMAGE1"(8)   8 device(8)   16 inode(8)   of the file it is for
//  24 image length(8)      32 CRC-32 of the image(4)   36 CRC-32 of bytes 0-35(4)
// An image whose trailer or checksum does not hold is torn: it was never
// finished, so its file was never touched.
#pragma once

#include <string>

#include "store/files/datafiles.h"
#include "store/files/save_file.h"
#include "store/files/store_failure.h"

inline constexpr std::size_t RewriteTrailerBytes = 40;

// Where the image of data file name ("golf.gam") goes this run: empty when
// no journal is kept, and nothing survives a crash beside it either.
std::string RewriteImagePath(const char* name);

// Writes image whole into a new file at path, with the trailer naming the
// file open on fileFd, and syncs it and its folder. 0, or the system's
// error number (no file is then left at path). An image left at path by an
// earlier save is stale (the file has been written since) and is replaced.
int KeepRewriteImage(const std::string& path, int fileFd, const FileImage& image);
// Removes the image once the rewrite is synced. A removal that a crash
// undoes leaves an image equal to the file, which the next start drops.
void DropRewriteImage(const std::string& path);

// At start, under the lock, before loading: for each data file, an image
// found beside the data files or in the state folder is written over the
// file it names (when that file differs from it, with a note such as
// "  golf.gam mended after an interrupted save"), and removed. A torn image,
// or one whose file is no longer there, is removed and nothing is said.
// False with failure set when a file cannot be mended (the image stays for
// the next start).
bool MendInterruptedRewrites(StoreFailure& failure, LoadNote note);
