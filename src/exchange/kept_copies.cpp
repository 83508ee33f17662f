// Making the kept copies from the data files held since the load.
#include "exchange/kept_copies.h"

#include <fcntl.h>

#include <cerrno>

#include "store/files/datafiles.h"
#include "store/files/file_layer.h"
#include "store/files/file_names.h"
#include "store/files/image_bytes.h"
#include "store/files/own_file.h"

namespace {
bool Fail(KeepFailure& failure, const char* name, int code) {
  failure = {name, code, false};
  return false;
}

// Data file list, as loaded, into a new file of ours at its kept name. A
// copy that fails is removed: no kept name ever holds part of a file.
bool Copy(int list, KeepFailure& failure) {
  const char* name = KeptCopyNames[list];
  const int to = CreateOwnFile(name);
  if (to < 0) return Fail(failure, name, errno);
  // A file missing at the load was an empty list: its copy is empty.
  const FileTieRec& loaded = LoadedTies().Files[list];
  FileTieRec copied;
  int error = 0;
  if (!CopyInPlace(HeldDataFile(list).Fd, to, loaded.Size) || !TieOf(to, copied))
    error = errno;
  else if (copied != loaded)  // written since the load by something that takes no lock
    failure = {DataFileNames[list], 0, true};
  else if (LayerSyncFolderOf(name, to) != 0)
    error = errno;
  LayerClose(to);
  if (error == 0 && !failure.Changed) return true;
  RemoveOwnFile(name);
  if (error != 0) Fail(failure, name, error);
  return false;
}
}  // namespace

bool KeepCopies(const bool (&keep)[3], KeepFailure& failure) {
  failure = {};
  for (const char* name : KeptCopyNames) {
    int fd = -1;
    const OwnFile found = OpenOwnFile(name, O_RDONLY, fd);
    if (found == OwnFile::Foreign) return Fail(failure, name, 0);
    if (fd >= 0) LayerClose(fd);
  }
  for (const char* name : KeptCopyNames)
    if (RemoveOwnFile(name) == OwnFile::Foreign) return Fail(failure, name, 0);
  for (int list = 0; list < 3; ++list)
    if (keep[list] && !Copy(list, failure)) return false;
  return true;
}
