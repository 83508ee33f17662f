// Saving at a confirmed Quit, and telling the user what could not be saved.
#include "app/save_on_quit.h"

#include <cstring>
#include <string>

#include "shell/keyboard.h"
#include "shell/prompts.h"
#include "store/files/datafiles.h"
#include "store/files/file_names.h"

namespace {
std::string Unfinished;

// The files of failures, as a message names them.
std::string Files(const SaveFailure* failures, int count) {
  bool named[3] = {};
  for (int i = 0; i < count; ++i)
    for (int list = 0; list < 3; ++list) named[list] |= std::strcmp(failures[i].File, DataFileNames[list]) == 0;
  return DataFileList(named);
}

// The room a save needs, as a user reads it: "2.1 MB", "96 kB".
std::string Room(std::uint64_t bytes) {
  if (bytes < 1000000) return std::to_string((bytes + 999) / 1000) + " kB";
  const std::uint64_t tenths = (bytes + 99999) / 100000;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MB";
}
}  // namespace

// A save stops at its first failure: the files not saved share its reason.
std::string NotSavedText(const SaveReport& report, bool lines) {
  const char* reason = std::strerror(report.Failed[0].Code);
  std::string text = Files(report.Failed, report.Count) +
                     (lines ? " not saved: " + std::string(reason) : " not saved (" + std::string(reason) + ")");
  if (report.BytesNeeded > 0)
    text += (lines ? "\nThe" : "; the") + (" save needs " + Room(report.BytesNeeded) + " of free disk space");
  return text;
}

std::string UnfinishedText(const SaveReport& report) {
  if (report.Unfinished == 0) return {};
  return "parvanta: saved, but " + Files(report.NotInPlace, report.Unfinished) +
         " could not be put in place (" + std::strerror(report.NotInPlace[0].Code) +
         "); the next start finishes the save from the journal.";
}

const std::string& UnfinishedSaveNote() { return Unfinished; }

bool SaveOnQuit() {
  SaveReport report;
  if (SaveDataFiles(report)) {
    Unfinished = UnfinishedText(report);
    return true;
  }
  // Files that failed alike share one line, so that a full disk takes one
  // row of the four and every line stays in view.
  const std::string lines = NotSavedText(report, true);
  for (std::size_t at = 0; at <= lines.size();) {
    std::size_t end = lines.find('\n', at);
    if (end == std::string::npos) end = lines.size();
    WriteMessageLine(std::string_view(lines).substr(at, end - at));
    at = end + 1;
  }
  WriteMessageLine("Changes kept: mend the cause and quit again, or Ctrl-C to end without saving");
  Beep();
  return false;
}
