// A model of what a crash (a power loss) can leave on disk after a run of
// file calls. Every change made through the file layer is recorded while a
// recording is on; from the record, the crash states at every moment are
// worked out as a page cache that had not written everything back might
// leave them:
// - a file's writes and cuts since its last fsync may each be lost, kept,
//   kept out of order (one dropped, the later ones kept), or kept in part
//   (the first half of a write);
// - a directory's creates, renames and removals since its last sync may
//   each be kept or lost, in any combination (nothing orders them until the
//   folder is synced), whatever became of the data of the files they name
//   (a rename can reach the disk before the data it points to).
// A state is written back into the real folders (each file that existed
// before keeps its inode) so that the program can be started on it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

using CrashBytes = std::vector<std::uint8_t>;

// One crash state: the absolute paths of the recorded folders' files and,
// for each, its inode at the recording's start (0 for a file made since) and
// its contents.
struct CrashFile {
  ino_t Inode = 0;
  CrashBytes Contents;
};
using CrashState = std::map<std::string, CrashFile>;

// Takes a snapshot of the regular files in folders (absolute paths) as the
// disk holds them and records every change from now on.
void StartCrashRecording(const std::vector<std::string>& folders);
// Ends the recording (the record is kept for CrashStates).
void StopCrashRecording();
// Every distinct state a crash at any moment of the recording can leave,
// the moment before the first change and after the last included.
std::vector<CrashState> CrashStates();
// Makes the recorded folders hold exactly state.
void WriteCrashState(const CrashState& state);
// How many changes the recording holds.
std::size_t RecordedChanges();
