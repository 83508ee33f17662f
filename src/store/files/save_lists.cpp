// A save: prepare every image, commit them in the journal, replace the
// files.
#include "store/files/save_lists.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "store/files/club_lock.h"
#include "store/files/file_layer.h"
#include "store/files/file_names.h"
#include "store/files/image_bytes.h"
#include "store/files/journal.h"
#include "store/files/own_file.h"

namespace {
constexpr int MaxTries = 64;

// The folder refuses a new file or a rename there, though the file itself
// may still be writable.
// (A read-only file system is no reason to write in place.)
bool Refused(int error) { return error == EACCES || error == EPERM; }
// A rename that cannot replace this name (a mount point of its own, another
// mount) while the file itself may still be rewritten.
bool CannotReplace(int error) { return Refused(error) || error == EBUSY || error == EXDEV; }
bool NoSpace(int error) { return error == ENOSPC || error == EDQUOT; }

// One changed list in the save.
struct Image {
  int List = -1;
  HeldFile* Held = nullptr;
  const ListImage* Source = nullptr;
  char How = 0;  // 'R' renamed over the file, 'I' copied into it, 'D' written
                 // straight over it (no folder takes an image, or no journal)
  ImagePlace Place = ImagePlace::Club;
  std::string Name, Path;  // the image file
  int Fd = -1;
  FileTieRec Tie;
  struct stat Old {};  // the file replaced
  bool NewFile = false;  // there was none
};

// Creates the image's file at place under the first free name.
bool CreateAt(Image& image, ImagePlace place) {
  if (place == ImagePlace::State && (StateFolder().empty() || !MakeOwnFolder(StateFolder()))) {
    if (StateFolder().empty()) errno = ENOENT;
    return false;
  }
  const std::string folder = ImageFolder(place, image.Held->Path);
  const std::string base = ImageBase(place, image.List, image.Held->Path);
  for (int attempt = 0; attempt < MaxTries; ++attempt) {
    image.Name = ImageName(base, attempt);
    image.Path = PathIn(folder, image.Name);
    image.Fd = CreateOwnFile(image.Path);
    if (image.Fd >= 0) {
      image.Place = place;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

void Abandon(Image& image) {
  if (image.Fd < 0) return;
  LayerClose(image.Fd);
  LayerUnlink(image.Path.c_str());
  image.Fd = -1;
}

// A new file can stand in for the old one only as the same file to everyone:
// of one name, this user's, that no one else may write (so its image is ours
// by every rule, a start included), and with its mode and group.
bool Renamable(const Image& image) {
  return image.NewFile || (image.Old.st_nlink == 1 && image.Old.st_uid == geteuid() &&
                           (image.Old.st_mode & (S_IWGRP | S_IWOTH)) == 0);
}

bool TakeOver(const Image& image) {
  if (image.NewFile) return true;  // given its mode once in place
  struct stat now {};
  return LayerChmod(image.Fd, image.Old.st_mode & 07777) == 0 && ::fstat(image.Fd, &now) == 0 &&
         (now.st_gid == image.Old.st_gid || LayerChown(image.Fd, static_cast<uid_t>(-1), image.Old.st_gid) == 0);
}

// Chooses how the file is replaced and makes the image's file: 0, or the
// system's error number.
int PlaceImage(Image& image, bool journalled) {
  if (Renamable(image)) {
    const ImagePlace beside =
        DirectoryOf(image.Held->Path) == "." ? ImagePlace::Club : ImagePlace::Target;
    if (CreateAt(image, beside)) {
      if (TakeOver(image)) {
        // A second Parvanta that reaches the new file is refused as it was.
        LockNewDataFile(image.Fd);
        image.How = 'R';
        return 0;
      }
      Abandon(image);
    } else if (!Refused(errno) || image.NewFile) {
      return LayerError();
    }
  }
  // Rewritten in place, from an image beside the journal or in the state
  // folder: a folder that takes no new file now, though it took the journal.
  if (journalled) {
    const bool beside = JournalFolder() == ".";
    if (beside && CreateAt(image, ImagePlace::Club)) image.How = 'I';
    else if (beside && !Refused(errno)) return LayerError();
    else if (CreateAt(image, ImagePlace::State)) image.How = 'I';
    else if (!Refused(errno) && errno != ENOENT) return LayerError();
  }
  if (image.How == 0) image.How = 'D';
  return 0;
}

bool AllocationUnsupported(int error) { return error == EOPNOTSUPP || error == ENOSYS; }

// A file marked immutable or append-only can be neither replaced nor
// rewritten: found before the commit, so that the save is refused whole.
bool Unchangeable(int fd) {
  int flags = 0;
  return ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
}

// Prepares one list: its image written (synced by the caller with the
// others), or the room to write it in place reserved. 0, or the system's
// error number.
int Prepare(Image& image, bool journalled) {
  image.NewFile = image.Held->Fd < 0;
  if (!image.NewFile && ::fstat(image.Held->Fd, &image.Old) != 0) return LayerError();
  if (!image.NewFile && Unchangeable(image.Held->Fd)) return EPERM;
  if (int error = PlaceImage(image, journalled); error != 0) return error;
  const auto length = static_cast<off_t>(image.Source->Bytes);
  // The blocks of a file rewritten in place are reserved first, so that a
  // full disk refuses before the commit, not in the middle of the copy.
  if (image.How != 'R' && length > 0 && LayerAllocate(image.Held->Fd, length) != 0 &&
      !AllocationUnsupported(errno))
    return LayerError();
  if (image.How == 'D') return 0;
  if (!image.Source->Write(image.Fd, image.Tie.Size, image.Tie.Crc)) return LayerError();
  // Synced once every image is written: the disk writes them side by side.
  LayerStartWriteback(image.Fd);
  return 0;
}

// The file replaced by its image: 0, or the system's error number.
int Replace(Image& image) {
  HeldFile& held = *image.Held;
  if (image.How == 'D') {
    if (!image.Source->Write(held.Fd, image.Tie.Size, image.Tie.Crc) ||
        LayerTruncate(held.Fd, static_cast<off_t>(image.Tie.Size)) != 0 || LayerFsync(held.Fd) != 0)
      return LayerError();
    return 0;
  }
  if (image.How == 'R') {
    if (LayerRename(image.Path.c_str(), held.Path.c_str()) == 0) {
      if (held.Fd >= 0) LayerClose(held.Fd);  // the old file, synced long ago
      held.Fd = image.Fd;
      image.Fd = -1;
      if (image.NewFile) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        LayerChmod(held.Fd, 0666 & ~mask);
      }
      return 0;
    }
    // The folder refuses the rename now: the image is copied in place.
    if (!CannotReplace(errno) || held.Fd < 0) return LayerError();
  }
  if (!CopyInPlace(image.Fd, held.Fd, image.Tie.Size)) return LayerError();
  Abandon(image);
  return 0;
}

// The folders that hold the images (and the journal, journalled), or the
// files renamed, synced once each.
bool SyncFolders(const Image* images, int count, bool renamed, bool journalled) {
  std::string synced[4];
  int done = 0;
  auto sync = [&](const std::string& path, int fd) {
    const std::string folder = DirectoryOf(path);
    for (int i = 0; i < done; ++i)
      if (synced[i] == folder) return true;
    synced[done++] = folder;
    return (fd < 0 ? SyncJournalFolder() : LayerSyncFolderOf(path, fd)) == 0;
  };
  bool all = !journalled || sync(JournalPath(), -1);
  for (int i = 0; i < count; ++i) {
    const Image& image = images[i];
    if (renamed ? image.How == 'R' : image.How == 'R' || image.How == 'I')
      all = sync(renamed ? image.Held->Path : image.Path, renamed ? image.Held->Fd : image.Fd) && all;
  }
  return all;
}

SaveCommitRec CommitOf(const Image* images, int count) {
  SaveCommitRec commit;
  for (int i = 0; i < count; ++i) {
    const Image& image = images[i];
    if (image.How == 'D') continue;
    commit.Files[image.List] = {image.How, image.Tie, image.Place, image.Name};
  }
  return commit;
}

// Nothing replaced: each changed file not saved with its reason (the first
// failure's for the files that were ready), and the room a full disk lacks.
// The images go, unless a commit naming them may be on disk.
bool NotSaved(Image* images, int count, const int* errors, int first, bool keepImages,
              SaveReport& report) {
  bool full = false;
  for (int i = 0; i < count; ++i) {
    if (!keepImages) Abandon(images[i]);
    else if (images[i].Fd >= 0) LayerClose(images[i].Fd);
    const int error = errors[i] != 0 ? errors[i] : first;
    report.Failed[report.Count++] = {DataFileNames[images[i].List], error};
    full = full || NoSpace(error);
  }
  if (full)
    for (int i = 0; i < count; ++i) report.BytesNeeded += images[i].Source->Bytes;
  if (!keepImages) DropJournalOfSave();
  return false;
}
}  // namespace

bool SaveLists(HeldFile* const (&held)[3], const ListImage (&images)[3], SaveReport& report,
               FileTieRec (&ties)[3]) {
  report = SaveReport{};
  Image prepared[3];
  int count = 0, errors[3] = {}, first = 0;
  // No journal to commit to where no folder takes one: the files are saved
  // without (each old or new); a journal that cannot be written stops it.
  int journalError = 0;
  const bool journalled = ReadyJournalForSave(journalError);
  if (!journalled && !NoJournalPlace(journalError)) first = journalError;
  // Once one image fails the rest are not tried: nothing is replaced.
  for (int list = 0; list < 3; ++list) {
    if (!images[list].Changed) continue;
    Image& image = prepared[count];
    image.List = list;
    image.Held = held[list];
    image.Source = &images[list];
    StoreFailure failure;
    // Never opened in this process (tests): opened here as at start.
    if (first == 0)
      errors[count] = image.Held->Path.empty() && !OpenExisting(*image.Held, failure)
                          ? failure.Code
                          : Prepare(image, journalled);
    if (first == 0) first = errors[count];
    ++count;
  }
  // A failed fsync is never retried: the kernel may have dropped the pages.
  for (int i = 0; i < count && first == 0; ++i)
    if (prepared[i].Fd >= 0 && LayerFsync(prepared[i].Fd) != 0) first = errors[i] = LayerError();
  if (first == 0 && !SyncFolders(prepared, count, false, journalled))
    first = LayerError();
  if (first != 0) return NotSaved(prepared, count, errors, first, false, report);
  // A commit says that a start can finish the save from its images: a file
  // written straight over has none, so such a save commits nothing, and a
  // crash in it leaves the journal to be offered or set aside, not removed.
  bool committed = journalled;
  for (int i = 0; i < count; ++i) committed = committed && prepared[i].How != 'D';
  bool mayStand = false;
  if (committed && !CommitSave(CommitOf(prepared, count), first, mayStand))
    return NotSaved(prepared, count, errors, first, mayStand, report);

  for (int i = 0; i < count; ++i)
    if (int error = Replace(prepared[i]); error != 0)
      report.NotInPlace[report.Unfinished++] = {DataFileNames[prepared[i].List], error};
  if (!SyncFolders(prepared, count, true, false) && report.Unfinished == 0)
    for (int i = 0; i < count; ++i)
      if (prepared[i].How == 'R') report.NotInPlace[report.Unfinished++] = {DataFileNames[prepared[i].List], LayerError()};
  // Without a commit no start can finish the save: it was not made, and the
  // next one writes everything again.
  if (!committed && report.Unfinished > 0) {
    for (int i = 0; i < count; ++i) Abandon(prepared[i]);
    for (int i = 0; i < report.Unfinished; ++i) report.Failed[report.Count++] = report.NotInPlace[i];
    report.Unfinished = 0;
    return false;
  }
  for (int i = 0; i < count; ++i) {
    ties[prepared[i].List] = prepared[i].Tie;
    if (prepared[i].Fd >= 0) LayerClose(prepared[i].Fd);  // an image left for the next start
  }
  JournalHeaderRec saved;
  for (int list = 0; list < 3; ++list) saved.Files[list] = ties[list];
  // Everything the journal held is in the files now; a save left unfinished
  // leaves it for the next start to finish.
  if (report.Unfinished == 0) RemoveJournal(saved);
  else CloseJournal();
  return true;
}
