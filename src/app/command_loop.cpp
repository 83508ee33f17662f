// Start-up, the command loop with its command table, and shutdown.
#include "app/command_loop.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <new>

#include "app/recovery.h"
#include "app/save_on_quit.h"
#include "app/state.h"
#include "entry/add_game.h"
#include "entry/add_record.h"
#include "entry/delete_record.h"
#include "handicap/update_command.h"
#include "listing/list_games.h"
#include "shell/console/console.h"
#include "shell/console/stop.h"
#include "shell/keyboard.h"
#include "shell/layout.h"
#include "shell/prompts.h"
#include "shell/terminal/signals.h"
#include "store/files/club_folder.h"
#include "store/files/datafiles.h"
#include "store/files/club_lock.h"
#include "store/files/file_layer.h"
#include "store/files/read_only.h"
#include "store/lists/lists.h"
#include "windows/list_windows.h"
#include "windows/scrolling.h"

namespace {

struct Command {
  char Key;           // upper case; the lower-case letter acts alike
  const char* Echo;   // written, then a line end, before the handler runs
  void (*Handler)();
  bool AddsOrDeletes;  // refused in a read-only view
};

constexpr Command Commands[] = {
    {'P', "New player", AddPlayer, true},
    {'C', "New course", AddCourse, true},
    {'G', "New game", AddGame, true},
    {'D', "Delete", DeleteCommand, true},
    {'L', "List games", ListGamesCommand, false},
    // In a read-only view the handicaps are worked out for the screen only.
    {'H', "Update handicaps", UpdateHandicapsCommand, false},
};

constexpr const char ReadOnlyRefusal[] = "Read-only view: nothing can be added or deleted";
constexpr const char Title[] = "  Parvanta  golf records and handicaps";
constexpr const char ReadOnlyTitle[] =
    "  Parvanta  golf records and handicaps  (read-only view: nothing is saved)";
// Under a read-only view's title, when the files it shows lack changes.
constexpr const char SessionRunningNote[] =
    "  A session is running on these files: its unsaved changes are not shown";
constexpr const char JournalWaitingNote[] =
    "  A session ended without saving its changes: they are not shown";
// After a stop at start that a read-only view would not have met.
constexpr const char ReadOnlyAdvice[] =
    "parvanta: to look at these data files without changing them: parvanta --read-only";

// A read-only view shows the files as last saved: it says so when a
// session holds changes they lack, or a journal of one that ended unsaved.
void NoteChangesLeftOut(const FoundJournal& waiting) {
  if (DataDirectoryHolder() != 0) {
    WriteText(SessionRunningNote);
    NewLine();
  } else if (JournalHoldsChanges(waiting)) {
    WriteText(JournalWaitingNote);
    NewLine();
  }
}

const Command* FindCommand(char key) {
  char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
  for (const Command& command : Commands)
    if (command.Key == upper) return &command;
  return nullptr;
}

bool IsQuit(char key) { return key == 'Q' || key == 'q'; }

void AskQuit() {
  if (AskUntilAnswered("Quit (Y/N)?  ", "YN") == 'Y') QuitRequested = SaveOnQuit();
}

void RunCommandStep() {
  WriteText(">  ");
  for (;;) {
    char key = GetKey();
    if (key == Esc) {
      NewLine();
      return;
    }
    if (IsQuit(key)) {
      AskQuit();
      return;
    }
    if (const Command* command = FindCommand(key)) {
      WriteText(command->Echo);
      NewLine();
      if (ReadOnlyView && command->AddsOrDeletes) ShowMessage(ReadOnlyRefusal);
      else command->Handler();
      return;
    }
    Beep();
  }
}

constexpr int PromptRows = 4;

// What a command can have changed: the counts and the changed flags. (A
// handicap update on a list already changed leaves both as they were.)
struct ListsMark {
  std::int16_t Counts[3];
  bool Changed[3];
  bool operator==(const ListsMark&) const = default;
};
ListsMark MarkLists() {
  return {{PlayerCount, CourseCount, GameCount}, {PlayersChanged, CoursesChanged, GamesChanged}};
}

// A command that could not get the memory it needed. Each change to the
// lists is made whole (linked, counted, flagged) before anything asks for
// memory again, so the lists are either as before the command or changed
// in full, and only the redrawing of the windows was cut short. The user is
// told which; the session goes on. Nothing here asks for memory, so it
// holds when none is left.
void ReportNoMemory(bool changed) {
  if (!WindowCurrent(PromptPane)) {
    // A drawing was cut short: its window's rows are drawn again below.
    SelectWindow(PromptPane);
    GotoCell(1, PromptRows);
  }
  if (CursorColumn() > 1) NewLine();
  ShowMessage(changed ? "Not enough memory to redraw the lists" : "Not enough memory for this command");
  try {
    DrawPlayerWindow(PlayerWindow);
    DrawCourseWindow(CourseWindow);
    DrawGameWindow(GameWindow);
  } catch (const std::bad_alloc&) {
    // The windows keep what they show; the next redraw mends them.
  }
}
}  // namespace

void CommandStep() {
  const ListsMark before = MarkLists();
  try {
    RunCommandStep();
  } catch (const std::bad_alloc&) {
    ReportNoMemory(!(MarkLists() == before));
  }
}

void LoadDataFilesOrStop(FoundJournal& waiting) {
  // A stop signal during loading ends the program at once, as at any key.
  SetFileStopCheck([] { return PendingStopSignal() != 0; });
  StoreFailure failure;
  LoadNote note = [](std::string_view message) {
    WriteText(message);
    NewLine();
  };
  const bool loaded =
      OpenClubFolder(ReadOnlyView ? ClubUse::View : ClubUse::Session, note, waiting, failure);
  // From here on a stop signal is answered at the next key, and a save
  // (at a hang-up, too) takes every call to its end.
  SetFileStopCheck(nullptr);
  if (int signo = PendingStopSignal()) StopForSignal(signo);
  if (loaded) return;
  // Another Parvanta took the files between the lock at the start of the
  // process and here.
  if (failure.Code == ClubLocked) RuntimeErrorStop(EWOULDBLOCK, "lock (" + failure.Place + ")");
  RuntimeErrorStop(failure.Code, failure.Place, failure.ViewableReadOnly ? ReadOnlyAdvice : "");
}

void LoadDataFilesOrStop() {
  FoundJournal ignored;
  LoadDataFilesOrStop(ignored);
}

void StartUp() {
  InitState();
  SetWindow(1, 1, ScreenColumns, ScreenRows);
  SetWhite();
  DrawScreen();
  SelectWindow(PromptPane);
  NewLine();
  WriteText("  Wait, loading... ");
  FoundJournal waiting;
  LoadDataFilesOrStop(waiting);
  WriteText("  OK");
  NewLine();
  HighIntensity();
  WriteText(ReadOnlyView ? ReadOnlyTitle : Title);
  NewLine();
  LowIntensity();
  if (ReadOnlyView) NoteChangesLeftOut(waiting);
  FillWindows();
  ShowWindowTitle(ActiveWindow);
  StartSessionJournal(waiting);
}

void ShutDown() {
  SetWindow(1, 1, ScreenColumns, ScreenRows);
  NormalAttribute();
  ClearWindow();
}

int RunProgram() {
  StartUp();
  while (!QuitRequested) CommandStep();
  ShutDown();
  return 0;
}
