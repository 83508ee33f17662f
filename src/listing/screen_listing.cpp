// The screen listing: game lines overwrite the game window from its top;
// after the first pause each line end scrolls the five-row window, so every
// page shows four lines above its pause line.
#include "listing/screen_listing.h"

#include <string>

#include "shell/console/console.h"
#include "shell/console/format.h"
#include "shell/keyboard.h"
#include "shell/layout.h"
#include "store/lists/lists.h"
#include "store/lists/ring.h"
#include "windows/list_windows.h"

namespace {

// The pause line; returns the key. An extended key is one key press: its
// scan code is taken too, so nothing of it is left for the next read.
std::uint8_t PauseForKey() {
  HighIntensity();
  WriteText("          Press any key  ");
  ClearToEol();
  LowIntensity();
  std::uint8_t key = ReadRawKey();
  if (key == 0) ReadRawKey();
  return key;
}

void ListInGameWindow(const PlayerRec& player, const DateRec& date, bool fromBeginning) {
  int shown = 0;
  bool started = fromBeginning;
  for (GameRec* game = GameList.Next; game != &GameList; game = game->Next) {
    if (!GameOfPlayer(player, *game)) continue;
    if (!started) started = GameOnOrAfter(*game, date);
    if (!started) continue;
    ++shown;
    WriteText(FormatInt(shown, 4));
    WriteText(". ");
    WriteGameLine(ConsoleStream, *game);
    NewLine();
    if (shown % ScreenPageLines == 0) {
      std::uint8_t key = PauseForKey();
      NewLine();
      if (key == Esc) return;
    }
  }
  if (shown == 0 || shown % ScreenPageLines == 0) return;
  while (shown % ScreenPageLines != 0) {
    ++shown;
    WriteText(" " + std::string(75, '.'));
    NewLine();
  }
  PauseForKey();
}
}  // namespace

void ListPlayerGamesOnScreen(int number, const DateRec& date, bool fromBeginning) {
  const PlayerRec& player = *RecordAt(PlayerList, number);
  int column = CursorColumn(), row = CursorRow();
  SelectWindow(GamePane);
  ListInGameWindow(player, date, fromBeginning);
  SelectWindow(PromptPane);
  GotoCell(column, row);
  DrawGameWindow(GameWindow);
}
