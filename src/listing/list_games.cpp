// The List games command: which player, where the listing starts, and
// whether it goes to the screen or the printer. Nothing here changes a list.
#include "listing/list_games.h"

#include <cstdint>

#include "listing/listing_start.h"
#include "listing/printer_listing.h"
#include "listing/screen_listing.h"
#include "shell/prompts.h"
#include "store/lists/lists.h"
#include "store/lists/ring.h"

namespace {
// Collects the choices for a listing, then hands them to the screen or printer code. The player
// comes first, then the starting point, then the destination; leaving any of these questions ends
// the command without a listing. One player's games can go to either place, all players' games
// only to the printer.
void ListOnePlayer(std::int32_t number) {
  // Checked before the other questions, since both listings look the player up by this position.
  if (number < 1 || number > PlayerCount) {
    ShowMessage("Player number out of range");
    return;
  }
  bool fromBeginning = true;
  DateRec date;
  if (!ChooseListingStart(fromBeginning, date)) return;
  char where = AskUntilAnswered("Display on screen or printer (S/P)?  ", "SP");
  if (where == 'S') {
    ListPlayerGamesOnScreen(number, date, fromBeginning);
  } else if (where == 'P' && PrinterAvailable()) {
    // The order of the test matters: the probe runs only after a P, and it opens the job that the
    // listing prints into.
    PrintGameListing(*RecordAt(PlayerList, number), date, fromBeginning, false);
  }
}

void ListAllPlayers() {
  bool fromBeginning = true;
  DateRec date;
  if (!ChooseListingStart(fromBeginning, date)) return;
  char answer = AskUntilAnswered("List to printer or cancel (P/C)?  ", "PC");
  // PlayerList only fills the player parameter here, which is ignored when allPlayers is true.
  if (answer == 'P' && PrinterAvailable()) PrintGameListing(PlayerList, date, fromBeginning, true);
}
}  // namespace

void ListGamesCommand() {
  PlayerChoice choice = PlayerChoice::None;
  std::int32_t number = 0;
  if (!AskPlayerNumberAllNone("Player to display, all players, or none (number/A/N):  ", choice,
                              number))
    return;
  if (choice == PlayerChoice::Number) ListOnePlayer(number);
  if (choice == PlayerChoice::All) ListAllPlayers();
}
