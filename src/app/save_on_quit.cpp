// Saving at a confirmed Quit, and telling the user what could not be saved.
#include "app/save_on_quit.h"

#include <cstring>
#include <string>

#include "shell/console/console.h"
#include "shell/keyboard.h"
#include "store/datafiles.h"

namespace {
// A prompt-window line ends before the window's last column, so that it
// never wraps onto a row of its own.
constexpr std::size_t LineWidth = 76;

void WriteLine(std::string text) {
  if (text.size() > LineWidth) text.resize(LineWidth);
  WriteText(text);
  NewLine();
}

std::string NotSavedLine(const SaveFailure& failure) {
  std::string line = failure.File;
  line += failure.Incomplete ? " not saved, the file on disk is incomplete: " : " not saved: ";
  return line + std::strerror(failure.Code);
}
}  // namespace

bool SaveOnQuit() {
  SaveReport report;
  if (SaveDataFiles(report)) return true;
  for (int i = 0; i < report.Count; ++i) WriteLine(NotSavedLine(report.Failed[i]));
  WriteLine("Changes kept: mend the cause and quit again, or Ctrl-C to end without saving");
  Beep();
  return false;
}
