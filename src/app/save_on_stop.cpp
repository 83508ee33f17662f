// Saving at a hang-up or terminate, and the line that tells the user.
#include "app/save_on_stop.h"

#include <cstring>

#include "store/files/data_file_names.h"
#include "store/files/datafiles.h"
#include "store/files/journal.h"
#include "store/lists/lists.h"

namespace {
const char* Cause(StopKind kind) {
  switch (kind) {
    case StopKind::Break:
      return "ended at Ctrl-C";
    case StopKind::Hangup:
      return "the terminal hung up";
    case StopKind::Terminate:
      break;
  }
  return "asked to terminate";
}

// Once some files are saved and others not, the journal no longer matches
// the files: the next start sets it aside rather than offering it.
const std::string JournalKeptApart =
    "the journal keeps the changes but no longer matches the files saved, so the next start "
    "sets it aside.";

// "golf.plr", "golf.plr and golf.gam", "golf.plr, golf.crs and golf.gam".
std::string NameList(const char* const* names, int count) {
  std::string list;
  for (int i = 0; i < count; ++i) {
    if (i > 0) list += i + 1 == count ? " and " : ", ";
    list += names[i];
  }
  return list;
}
}  // namespace

std::string SaveOnStop(StopKind kind) {
  bool changed[3] = {PlayersChanged, CoursesChanged, GamesChanged};
  if (!changed[0] && !changed[1] && !changed[2]) return "";
  std::string line = std::string("parvanta: ") + Cause(kind);
  if (kind == StopKind::Break)
    return line + (JournalOffered() ? " without saving; the changes will be offered at the next start."
                   : JournalKept()    ? " without saving; " + JournalKeptApart
                                      : " without saving; with no journal kept, the changes are lost.");

  SaveReport report;
  // Everything the journal held is in the files now, as after a Quit.
  if (SaveDataFiles(report)) RemoveJournal();
  const char* const files[3] = {PlayersFileName, CoursesFileName, GamesFileName};
  const char* saved[3];
  int savedCount = 0;
  for (int i = 0; i < 3; ++i) {
    bool failed = false;
    for (int f = 0; f < report.Count; ++f) failed |= std::strcmp(report.Failed[f].File, files[i]) == 0;
    if (changed[i] && !failed) saved[savedCount++] = files[i];
  }
  if (savedCount > 0) line += "; " + NameList(saved, savedCount) + " saved";
  for (int f = 0; f < report.Count; ++f) {
    const SaveFailure& failure = report.Failed[f];
    line += std::string("; ") + failure.File +
            (failure.Incomplete ? " not saved, the file on disk is incomplete (" : " not saved (") +
            std::strerror(failure.Code) + ")";
  }
  if (report.Count == 0) return line + ".";
  // The journal is tied to the files as loaded: once one of them is saved
  // without keeping its base it is no longer offered, only kept.
  if (!JournalKept()) return line + "; with no journal kept, their changes are lost.";
  if (JournalOffered()) return line + "; the changes will be offered at the next start.";
  return line + "; " + JournalKeptApart;
}
