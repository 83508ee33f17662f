// The Update handicaps command: one player by number, all players, or none,
// then the game window redrawn so that the new handicaps show.
#include "handicap/update_command.h"

#include <string_view>

#include "handicap/handicap_rule.h"
#include "shell/console/console.h"
#include "shell/keyboard.h"
#include "store/lists.h"
#include "store/ring.h"
#include "windows/list_windows.h"

void UpdateHandicapsCommand() {
  if (RingEmpty(PlayerList)) {
    WriteText("Player list empty");
    NewLine();
    Beep();
    return;
  }
  for (;;) {
    WriteText("Player to update, all players, or none (number/A/N):  ");
    Name12 answer;
    if (!EditLine(answer)) return;
    std::string_view text = NameText(answer);
    std::int32_t number = 0;
    bool valid = false;
    ParseNumber(text, number, valid);
    if (valid) {
      WriteText("Wait ... ");
      UpdatePlayerByNumber(HandicapWindow, number);
      NewLine();
      break;
    }
    if (text == "A" || text == "a") {
      WriteText("Wait ... ");
      UpdateAllHandicaps(HandicapWindow);
      NewLine();
      break;
    }
    if (text == "N" || text == "n") break;
    Beep();  // EditLine has ended the line: the prompt comes again below
  }
  DrawGameWindow(GameWindow);
}
