// Saving at a hang-up or terminate, and the line that tells the user.
#include "app/save_on_stop.h"

#include "app/save_on_quit.h"
#include "store/files/datafiles.h"
#include "store/files/file_names.h"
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

// What becomes of changes not saved.
const char* Afterwards() {
  return JournalKept() ? "the changes will be offered at the next start."
                       : "with no journal kept, the changes are lost.";
}
}  // namespace

std::string SaveOnStop(StopKind kind) {
  const bool changed[3] = {PlayersChanged, CoursesChanged, GamesChanged};
  if (!changed[0] && !changed[1] && !changed[2]) return "";
  std::string line = std::string("parvanta: ") + Cause(kind);
  if (kind == StopKind::Break) return line + " without saving; " + Afterwards();
  SaveReport report;
  if (!SaveDataFiles(report))
    // Nothing was replaced; the journal still holds every change.
    return line + "; " + NotSavedText(report, false) + "; " + Afterwards();
  line += "; " + DataFileList(changed) + " saved.";
  const std::string unfinished = UnfinishedText(report);
  return unfinished.empty() ? line : line + "\n" + unfinished;
}
