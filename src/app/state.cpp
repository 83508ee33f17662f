// The program's own state and the reset of every module's.
#include "app/state.h"

#include "app/save_on_stop.h"
#include "handicap/diff_window.h"
#include "shell/console/stop.h"
#include "shell/keyboard.h"
#include "shell/printer/printer.h"
#include "store/files/datafiles.h"
#include "store/files/file_layer.h"
#include "store/files/journal.h"
#include "store/lists/lists.h"
#include "windows/list_windows.h"
#include "windows/scrolling.h"

// Holds the quit flag and the one reset that puts lists, windows, files, printer job and hooks
// back to their start.
bool QuitRequested = false;

void InitState() {
  ResetLists();
  ResetWindows();
  RepeatAvailable = false;
  QuitRequested = false;
  // A fresh value replaces the whole window, so a member added to DiffWindow later needs no line
  // of its own here.
  HandicapWindow = DiffWindow{};
  DiscardPrinterJob();
  ResetFileFaults();
  ReleaseDataFiles();
  CloseJournal();
  SetJournalNote(nullptr);
  SetStopHook(nullptr);
  SetUnsavedChangesHook(SaveOnStop);
  SetScrollKeyHook(HandleScrollKey);
}
