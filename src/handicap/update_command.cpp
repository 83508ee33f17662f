// The Update handicaps command: one player by number, all players, or none,
// then the game window redrawn so that the new handicaps show.
#include "handicap/update_command.h"

#include "handicap/handicap_rule.h"
#include "shell/console/console.h"
#include "shell/keyboard.h"
#include "shell/prompts.h"
#include "store/files/journal.h"
#include "store/lists/lists.h"
#include "store/lists/ring.h"
#include "windows/list_windows.h"

// Asks which players to update, runs the update and redraws the game window. The two steps below
// the command each recompute first and journal afterwards, so the journal records only updates
// that were carried out. An empty player list or an abandoned question ends the command before
// anything is changed or redrawn.
void UpdateHandicapsCommand() {
  if (RingEmpty(PlayerList)) {
    ShowMessage("Player list empty");
    return;
  }
  PlayerChoice choice = PlayerChoice::None;
  std::int32_t number = 0;
  if (!AskPlayerNumberAllNone("Player to update, all players, or none (number/A/N):  ", choice,
                              number))
    return;
  if (choice == PlayerChoice::Number) {
    WriteText("Wait ... ");
    if (!UpdateOnePlayer(number)) {
      NewLine();
      WriteText("Player number out of range");
      Beep();
    }
    NewLine();
  }
  if (choice == PlayerChoice::All) {
    WriteText("Wait ... ");
    UpdateEveryPlayer();
    NewLine();
  }
  // Reached after a bad number or the answer "none" too, so the window is redrawn in those cases
  // as well.
  DrawGameWindow(GameWindow);
}

bool UpdateOnePlayer(std::int32_t number) {
  // A rejected number returns here, before the journal is touched.
  if (!UpdatePlayerByNumber(HandicapWindow, number)) return false;
  JournalChange(PlayerUpdatedEntry(static_cast<std::int16_t>(number)));
  return true;
}

void UpdateEveryPlayer() {
  UpdateAllHandicaps(HandicapWindow);
  JournalChange(AllUpdatedEntry());
}
