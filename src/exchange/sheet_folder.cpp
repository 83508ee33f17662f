// Writing the sheets into their folder through the file layer, each by a
// new file renamed over its name.
#include "exchange/sheet_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "store/files/file_layer.h"
#include "store/files/file_names.h"

namespace {
// Tries at a name already taken (a sheet's new file left by a crash).
constexpr int NewFileAttempts = 8;

// A sheet on its way: where it goes, its new file, and what was there.
struct Sheet {
  std::string Path, New;
  int Fd = -1;
  bool Replaces = false;
  mode_t Mode = 0;
};

bool Fail(SheetFailure& failure, const std::string& path, int code, int inPlace = 0) {
  failure = {path, code, inPlace};
  return false;
}

// What is at the sheet's name: nothing, or a regular file of ours (whose
// mode the sheet keeps). False for anything else.
bool MayReplace(Sheet& sheet, SheetFailure& failure) {
  struct stat info {};
  if (::lstat(sheet.Path.c_str(), &info) != 0) {
    if (errno == ENOENT) return true;
    return Fail(failure, sheet.Path, errno);
  }
  if (!S_ISREG(info.st_mode) || info.st_uid != geteuid()) return Fail(failure, sheet.Path, 0);
  sheet.Replaces = true;
  sheet.Mode = info.st_mode & 07777;
  return true;
}

// The sheet's text in a new file of its own, synced; the file stays open.
bool WriteNew(Sheet& sheet, const std::string& text, SheetFailure& failure) {
  for (int attempt = 0; attempt < NewFileAttempts && sheet.Fd < 0; ++attempt) {
    sheet.New = ImageName(sheet.Path, attempt);
    sheet.Fd = LayerOpen(sheet.New.c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
    if (sheet.Fd < 0 && errno != EEXIST) break;
  }
  // Named by the sheet's name: its new file is ours to know of.
  if (sheet.Fd < 0) return Fail(failure, sheet.Path, errno);
  if (LayerWriteAllAt(sheet.Fd, text.data(), text.size(), 0) &&
      (!sheet.Replaces || LayerChmod(sheet.Fd, sheet.Mode) == 0) && LayerFsync(sheet.Fd) == 0)
    return true;
  return Fail(failure, sheet.Path, errno);
}

// Closes the new files, removing those not renamed into place.
void Finish(Sheet (&sheets)[3], int inPlace) {
  for (int i = 0; i < 3; ++i) {
    if (sheets[i].Fd < 0) continue;
    if (i >= inPlace) LayerUnlink(sheets[i].New.c_str());
    LayerClose(sheets[i].Fd);
  }
}
}  // namespace

std::string SheetPath(const std::string& folder, int list) {
  return folder + (folder.ends_with('/') ? "" : "/") + SheetNames[list];
}

bool WriteSheets(const std::string& folder, const std::string (&texts)[3], SheetFailure& failure) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return Fail(failure, folder, errno);
  if (!S_ISDIR(info.st_mode)) return Fail(failure, folder, ENOTDIR);
  Sheet sheets[3];
  for (int i = 0; i < 3; ++i) {
    sheets[i].Path = SheetPath(folder, i);
    if (!MayReplace(sheets[i], failure)) return false;
  }
  for (int i = 0; i < 3; ++i)
    if (!WriteNew(sheets[i], texts[i], failure)) {
      Finish(sheets, 0);
      return false;
    }
  for (int i = 0; i < 3; ++i)
    if (LayerRename(sheets[i].New.c_str(), sheets[i].Path.c_str()) != 0) {
      Fail(failure, sheets[i].Path, errno, i);
      Finish(sheets, i);
      return false;
    }
  const bool synced = LayerSyncFolderOf(sheets[0].Path, sheets[0].Fd) == 0;
  if (!synced) Fail(failure, folder, errno, 3);
  Finish(sheets, 3);
  return synced;
}
