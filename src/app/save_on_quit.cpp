// Saving at a confirmed Quit, and telling the user what could not be saved.
#include "app/save_on_quit.h"

#include <cstring>
#include <string>

#include "shell/keyboard.h"
#include "shell/prompts.h"
#include "store/files/datafiles.h"

namespace {
std::string Unfinished;

// "golf.plr", "golf.plr and golf.gam", "golf.plr, golf.crs and golf.gam".
std::string NameList(const SaveFailure* failures, int count, int code, bool (&named)[3]) {
  std::string list;
  int listed = 0, total = 0;
  for (int i = 0; i < count; ++i) total += !named[i] && failures[i].Code == code;
  for (int i = 0; i < count; ++i) {
    if (named[i] || failures[i].Code != code) continue;
    named[i] = true;
    list += std::string(listed == 0 ? "" : listed + 1 == total ? " and " : ", ") + failures[i].File;
    ++listed;
  }
  return list;
}

// The room a save needs, as a user reads it: "2.1 MB", "96 kB".
std::string Room(std::uint64_t bytes) {
  if (bytes < 1000000) return std::to_string((bytes + 999) / 1000) + " kB";
  const std::uint64_t tenths = (bytes + 99999) / 100000;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MB";
}
}  // namespace

std::string NotSavedText(const SaveReport& report, bool lines) {
  const char* separator = lines ? "\n" : "; ";
  std::string text;
  bool named[3] = {};
  for (int i = 0; i < report.Count; ++i) {
    if (named[i]) continue;
    const int code = report.Failed[i].Code;
    if (!text.empty()) text += separator;
    text += NameList(report.Failed, report.Count, code, named) +
            (lines ? " not saved: " : " not saved (") + std::strerror(code) + (lines ? "" : ")");
  }
  if (report.BytesNeeded > 0)
    text += separator + std::string(lines ? "The" : "the") + " save needs " + Room(report.BytesNeeded) +
            " of free disk space";
  return text;
}

std::string UnfinishedText(const SaveReport& report) {
  if (report.Unfinished == 0) return {};
  bool named[3] = {};
  std::string text = "parvanta: saved, but ";
  for (int i = 0; i < report.Unfinished; ++i) {
    if (named[i]) continue;
    const int code = report.NotInPlace[i].Code;
    text += (i == 0 ? "" : "; ") + NameList(report.NotInPlace, report.Unfinished, code, named) +
            " could not be put in place (" + std::strerror(code) + ")";
  }
  return text + "; the next start finishes the save from the journal.";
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
