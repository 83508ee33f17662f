// Finishing a committed save, and removing images no commit covers.
#include "store/files/save_leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "store/files/file_layer.h"
#include "store/files/file_names.h"
#include "store/files/image_bytes.h"
#include "store/files/own_file.h"

namespace {
std::string ImagePath(const CommittedFileRec& file, const std::string& dataPath) {
  return PathIn(ImageFolder(file.Place, dataPath), file.Image);
}

// The image of a committed file, opened when it is ours and holds what the
// commit says; -1 otherwise.
int OpenCheckedImage(const CommittedFileRec& file, const std::string& path) {
  int fd = -1;
  FileTieRec tie;
  if (OpenOwnFile(path, O_RDONLY, fd) != OwnFile::Opened) return -1;
  if (!TieOf(fd, tie) || !(tie == file.Tie)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Whether the image is one of this club's saves: an image in the state
// folder named for another club (the folder this one was copied from, whose
// save it finishes too) is read, but left there for that club.
bool ClubsOwnImage(const CommittedFileRec& file, int list, const std::string& dataPath) {
  return IsImageName(file.Image, ImageBase(file.Place, list, dataPath));
}

// Whether the file held is already as the commit has it.
bool AlreadySaved(const HeldFile& held, const CommittedFileRec& file) {
  FileTieRec now;
  if (held.Fd < 0) return false;  // made by the save, not yet renamed into place
  return TieOf(held.Fd, now) && now == file.Tie;
}

// Puts the image in place: renamed over the file where the save would have
// (and can), else copied into it. 0, or the system's error number.
int PutInPlace(const CommittedFileRec& file, HeldFile& held, const std::string& image, int fd,
               bool own) {
  if (file.How == 'R' || held.Fd < 0) {
    if (LayerRename(image.c_str(), held.Path.c_str()) == 0)
      return LayerSyncFolderOf(held.Path, fd) == 0 ? 0 : LayerError();
    if (held.Fd < 0 || (errno != EACCES && errno != EPERM && errno != EBUSY && errno != EXDEV))
      return LayerError();
  }
  if (!CopyInPlace(fd, held.Fd, file.Tie.Size)) return LayerError();
  if (own) RemoveOwnFile(image);
  return 0;
}

// Each entry of folder that is an image of base, removed when it is ours.
void RemoveImagesIn(const std::string& folder, const std::string* bases, int count, LoadNote note) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir))
    for (int i = 0; i < count; ++i)
      if (IsImageName(entry->d_name, bases[i])) {
        const std::string path = PathIn(folder, entry->d_name);
        if (RemoveOwnFile(path) == OwnFile::Foreign) NoteForeign(note, path);
      }
  ::closedir(dir);
}
}  // namespace

Finished FinishCommittedSave(const SaveCommitRec& commit, LoadNote note, StoreFailure& failure) {
  bool saved[3] = {};
  Finished result = Finished::Done;
  for (int list = 0; list < 3; ++list) {
    const CommittedFileRec& file = commit.Files[list];
    HeldFile& held = HeldDataFile(list);
    if (file.How == 0) continue;
    const std::string image = ImagePath(file, held.Path);
    const bool own = ClubsOwnImage(file, list, held.Path);
    if (AlreadySaved(held, file)) {
      if (own) RemoveOwnFile(image);  // a copy in place that got as far as its sync
      continue;
    }
    const int fd = OpenCheckedImage(file, image);
    if (fd < 0) {
      result = Finished::Lost;
      continue;
    }
    const int error = PutInPlace(file, held, image, fd, own);
    ::close(fd);
    if (error != 0) {
      SetStoreFailure(failure, error, "finish the save of", held.Path);
      return Finished::Stopped;
    }
    saved[list] = true;
  }
  if (saved[0] || saved[1] || saved[2]) note("  Finished the interrupted save of " + DataFileList(saved));
  return result;
}

void ShowCommittedImages(const SaveCommitRec& commit) {
  for (int list = 0; list < 3; ++list) {
    const CommittedFileRec& file = commit.Files[list];
    HeldFile& held = HeldDataFile(list);
    if (file.How == 0 || AlreadySaved(held, file)) continue;
    const int fd = OpenCheckedImage(file, ImagePath(file, held.Path));
    if (fd < 0) continue;
    if (held.Fd >= 0) ::close(held.Fd);
    held.Fd = fd;
  }
}

void RemoveStaleImages(LoadNote note) {
  std::string bases[3];
  for (int list = 0; list < 3; ++list) bases[list] = ImageBase(ImagePlace::Club, list, "");
  RemoveImagesIn(".", bases, 3, note);
  for (int list = 0; list < 3; ++list) {
    const std::string& path = HeldDataFile(list).Path;
    if (DirectoryOf(path) == ".") continue;
    const std::string base = ImageBase(ImagePlace::Target, list, path);
    RemoveImagesIn(DirectoryOf(path), &base, 1, note);
  }
  if (StateFolder().empty() || ClubStem().empty()) return;
  for (int list = 0; list < 3; ++list) bases[list] = ImageBase(ImagePlace::State, list, "");
  RemoveImagesIn(StateFolder(), bases, 3, note);
}

void NoteForeign(LoadNote note, const std::string& path) {
  note("  " + path + " is not this user's own file: left alone");
}
