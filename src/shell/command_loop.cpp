// Start-up, the command loop with its command table, and shutdown.
#include "shell/command_loop.h"

#include <cctype>

#include "entry/add_game.h"
#include "entry/add_record.h"
#include "entry/delete_record.h"
#include "handicap/update_command.h"
#include "listing/list_games.h"
#include "shell/console.h"
#include "shell/keyboard.h"
#include "shell/layout.h"
#include "shell/state.h"
#include "store/datafiles.h"
#include "windows/scrolling.h"

namespace {
// Runs the program from loading the data files to saving them. Each command step reads keys until
// one is accepted, then calls the matching handler from the table or asks about quitting. Only a
// confirmed quit sets QuitRequested, which the main loop tests between steps, so a running command
// finishes before shutdown.
constexpr char Esc = 27;

struct Command {
  char Key;           // upper case; the lower-case letter acts alike
  const char* Echo;   // written, then a line end, before the handler runs
  void (*Handler)();
};

// Q is tested before this table is searched, so an entry with that key would not be reached.
constexpr Command Commands[] = {
    {'P', "New player", AddPlayer},     {'C', "New course", AddCourse},
    {'G', "New game", AddGame},         {'D', "Delete", DeleteCommand},
    {'L', "List games", ListGamesCommand}, {'H', "Update handicaps", UpdateHandicapsCommand},
};

const Command* FindCommand(char key) {
  // The cast keeps characters above 127 from reaching toupper as negative values, for which its
  // behaviour is undefined.
  char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
  for (const Command& command : Commands)
    if (command.Key == upper) return &command;
  return nullptr;
}

bool IsQuit(char key) { return key == 'Q' || key == 'q'; }

void AskQuit() {
  for (;;) {
    WriteText("Quit (Y/N)?  ");
    char key = GetKey();
    NewLine();
    if (key == Esc || key == 'N' || key == 'n') return;
    if (key == 'Y' || key == 'y') {
      QuitRequested = true;
      return;
    }
    Beep();
  }
}
}  // namespace

void CommandStep() {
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
      command->Handler();
      return;
    }
    // An unknown key only beeps; the loop reads again on the same prompt line.
    Beep();
  }
}

void StartUp() {
  InitState();
  SetWindow(1, 1, ScreenColumns, ScreenRows);
  SetWhite();
  DrawScreen();
  SelectWindow(PromptPane);
  NewLine();
  WriteText("  Wait, loading... ");
  // Must come before FillWindows, which needs the loaded lists.
  LoadDataFiles();
  WriteText("  OK");
  NewLine();
  HighIntensity();
  WriteText("  Parvanta  golf records and handicaps");
  NewLine();
  LowIntensity();
  FillWindows();
  ShowWindowTitle(ActiveWindow);
}

void ShutDown() {
  SaveDataFiles();
  // ClearWindow blanks just the current window in the current attribute, so the full screen and
  // the normal attribute are set first.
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
