// Saving at a confirmed Quit, and telling the user what could not be saved.
#include "app/save_on_quit.h"

#include <cstring>
#include <string>

#include "shell/keyboard.h"
#include "shell/prompts.h"
#include "store/files/datafiles.h"
#include "store/files/journal.h"

namespace {
bool SameLine(const SaveFailure& a, const SaveFailure& b) {
  return !a.Incomplete && !b.Incomplete && a.Code == b.Code;
}

// A line for each file not saved, naming it and the system's reason. Files
// that failed alike share one ("golf.plr and golf.gam not saved: No space
// left on device"), so that a full disk takes one row of the four and every
// line stays in view; a file cut short has a line of its own.
void WriteNotSaved(const SaveReport& report) {
  bool written[3] = {};
  for (int i = 0; i < report.Count; ++i) {
    if (written[i]) continue;
    const SaveFailure& failure = report.Failed[i];
    const char* names[3];
    int count = 0;
    for (int j = i; j < report.Count; ++j)
      if (j == i || (!written[j] && SameLine(failure, report.Failed[j]))) {
        written[j] = true;
        names[count++] = report.Failed[j].File;
      }
    std::string line = names[0];
    for (int n = 1; n < count; ++n) line += std::string(n + 1 == count ? " and " : ", ") + names[n];
    line += failure.Incomplete ? " not saved, the file on disk is incomplete: " : " not saved: ";
    WriteMessageLine(line + std::strerror(failure.Code));
  }
}
}  // namespace

bool SaveOnQuit() {
  SaveReport report;
  if (SaveDataFiles(report)) {
    // Everything the journal held is in the files now.
    RemoveJournal();
    return true;
  }
  WriteNotSaved(report);
  WriteMessageLine("Changes kept: mend the cause and quit again, or Ctrl-C to end without saving");
  Beep();
  return false;
}
