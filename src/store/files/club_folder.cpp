// Opening the club's folder: lock, finish, sweep, load.
#include "store/files/club_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "store/files/club_lock.h"
#include "store/files/file_names.h"
#include "store/files/journal.h"
#include "store/files/own_file.h"
#include "store/files/save_leftovers.h"

namespace {
constexpr std::size_t LargestJournal = 64u << 20;

// Reads the journal open on fd whole.
void ReadJournal(int fd, FoundJournal& found) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) found.Error = errno;
  else if (static_cast<std::uint64_t>(info.st_size) > LargestJournal) found.Error = EFBIG;
  JournalBytes bytes;
  std::uint8_t block[1 << 14];
  while (found.Error == 0) {
    ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) found.Error = errno;
    if (got <= 0) break;
    bytes.insert(bytes.end(), block, block + got);
    if (bytes.size() > LargestJournal) found.Error = EFBIG;
  }
  found.Size = bytes.size();
  if (found.Error == 0) found.Read = ParseJournal(bytes.data(), bytes.size(), found.Contents);
}

// The journal of the current directory: golf.jnl beside the data files, else
// the one in the state folder. One that is not ours is named and passed by;
// so is one that holds nothing (a save emptied it where its folder would not
// let it go, and later changes went to the state folder), which is removed
// as a start removes it.
FoundJournal FindJournal(bool writes, LoadNote note) {
  FoundJournal found;
  for (const std::string& path : {std::string(JournalFileName), StateJournalPath()}) {
    int fd = -1;
    if (path.empty()) continue;
    const OwnFile own = OpenOwnFile(path, O_RDONLY, fd);
    if (own == OwnFile::Foreign) NoteForeign(note, path);
    if (own != OwnFile::Opened) continue;
    if (!found.Path.empty() && writes) RemoveOwnFile(found.Path);
    found = FoundJournal{};
    found.Path = path;
    ReadJournal(fd, found);
    ::close(fd);
    if (found.Error != 0 || found.Contents.Committed || JournalHoldsChanges(found)) return found;
  }
  return found;
}

// Finishes a committed save (a view only reads its images) and lets go of
// the journal that held it. False when the start must stop.
bool FinishSave(ClubUse use, FoundJournal& found, LoadNote note, StoreFailure& failure) {
  const SaveCommitRec commit = found.Contents.Commit;
  if (use == ClubUse::View || use == ClubUse::Export) {
    ShowCommittedImages(commit);
    found = FoundJournal{};
    return true;
  }
  switch (FinishCommittedSave(commit, note, failure)) {
    case Finished::Stopped:
      return false;
    case Finished::Lost: {
      // The files keep what they hold; the journal is kept, never replayed.
      int error = 0;
      note("  The interrupted save could not be finished: its new files are gone");
      SetJournalAside(found.Path, error);
      break;
    }
    case Finished::Done:
      RemoveOwnFile(found.Path);
      break;
  }
  found = FoundJournal{};
  // Files renamed into place are new files: opened and locked afresh.
  std::string message;
  return OpenDataFiles(failure) && LockClubFiles(message);
}
}  // namespace

bool JournalHoldsChanges(const FoundJournal& found) {
  if (found.Path.empty()) return false;
  if (found.Error != 0) return true;
  // A crash in a run's first change, which no prompt confirmed, leaves no
  // more than a header and that change.
  if (found.Read == JournalRead::Damaged) return found.Size > JournalHeaderBytes + JournalLongestEntry;
  return !found.Contents.Committed && !found.Contents.Entries.empty();
}

bool OpenClubFolder(ClubUse use, LoadNote note, FoundJournal& waiting, StoreFailure& failure) {
  failure = StoreFailure{};
  waiting = FoundJournal{};
  const bool writes = use == ClubUse::Session || use == ClubUse::Import;
  if (writes) {
    std::string message;
    if (!LockClubFiles(message)) {
      failure.Code = ClubLocked;
      failure.Place = message;
      return false;
    }
  }
  if (!OpenDataFiles(failure)) return false;
  FoundJournal found = FindJournal(writes, note);
  if (found.Error == 0 && found.Contents.Committed && !FinishSave(use, found, note, failure))
    return false;
  if (writes) RemoveStaleImages(note);
  const bool onScreen = use == ClubUse::Session || use == ClubUse::View;
  if (!ReadDataFiles(failure, onScreen ? note : nullptr)) return false;
  if (JournalHoldsChanges(found)) waiting = found;
  else if (!found.Path.empty() && writes) RemoveOwnFile(found.Path);
  return true;
}
