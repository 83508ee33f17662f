// The List games command: which player, where the listing starts, and
// whether it goes to the screen or the printer. Nothing here changes a list.
#include "listing/list_games.h"

#include <cstdint>

#include "listing/listing_start.h"
#include "listing/printer_listing.h"
#include "listing/screen_listing.h"
#include "shell/console/console.h"
#include "shell/keyboard.h"
#include "store/lists.h"
#include "store/ring.h"

namespace {
enum class Choice { Number, All, None };

// Asks until the answer is a number, A or N; false on Esc.
bool AskWhichPlayers(Choice& choice, std::int32_t& number) {
  for (;;) {
    WriteText("Player to display, all players, or none (number/A/N):  ");
    Name12 line;
    if (!EditLine(line)) return false;
    bool isNumber = false;
    ParseNumber(NameText(line), number, isNumber);
    std::string_view text = NameText(line);
    if (isNumber) {
      choice = Choice::Number;
      return true;
    }
    if (text == "A" || text == "a") {
      choice = Choice::All;
      return true;
    }
    if (text == "N" || text == "n") {
      choice = Choice::None;
      return true;
    }
    Beep();
  }
}

void ListOnePlayer(std::int32_t number) {
  if (number < 1 || number > PlayerCount) {
    WriteText("Player number out of range");
    NewLine();
    Beep();
    return;
  }
  bool fromBeginning = true;
  DateRec date;
  if (!ChooseListingStart(fromBeginning, date)) return;
  char where = AskListingQuestion("Display on screen or printer (S/P)?  ", "SP");
  if (where == 'S') {
    ListPlayerGamesOnScreen(number, date, fromBeginning);
  } else if (where == 'P' && PrinterAvailable()) {
    PrintGameListing(*RecordAt(PlayerList, number), date, fromBeginning, false);
  }
}

void ListAllPlayers() {
  bool fromBeginning = true;
  DateRec date;
  if (!ChooseListingStart(fromBeginning, date)) return;
  char answer = AskListingQuestion("List to printer or cancel (P/C)?  ", "PC");
  if (answer == 'P' && PrinterAvailable()) PrintGameListing(PlayerList, date, fromBeginning, true);
}
}  // namespace

void ListGamesCommand() {
  Choice choice = Choice::None;
  std::int32_t number = 0;
  if (!AskWhichPlayers(choice, number)) return;
  if (choice == Choice::Number) ListOnePlayer(number);
  if (choice == Choice::All) ListAllPlayers();
}
