// The printed listing: the page layout, the walk over the listed games and
// the report of a job that could not be sent.
#include "listing/printer_listing.h"

#include <string>

#include "shell/console/console.h"
#include "shell/console/format.h"
#include "shell/prompts.h"
#include "shell/printer/printer.h"
#include "store/lists/lists.h"
#include "windows/list_windows.h"

namespace {
// The heading and the blank line under it fill the page with the games.
static_assert(PageTopLines + 2 + PrinterPageLines == PageLength);

void WriteHeadedPageStart() {
  for (int i = 0; i < PageTopLines; ++i) PrinterNewLine();
  PrinterStream.Write(ListingHeading());
  PrinterNewLine();
  PrinterNewLine();
}

// A failed job is a problem the user can fix (paper, queue, scheduler): it
// is reported and the program carries on, so no unsaved change is lost.
void ReportUnsentJob(const std::string& reason) {
  std::string message = "Listing not printed: " + reason;
  for (char& ch : message)
    if (ch < 32 || ch > 126) ch = '?';
  ShowMessage(message);
}
}  // namespace

std::string ListingHeading() {
  return PadLeft("Date", 12) + PadLeft("Player", 14) + PadLeft("Course", 20) +
         PadLeft("Score", 9) + PadLeft("Diff", 8) + PadLeft("H'cap", 9);
}

bool PrinterAvailable() {
  if (ProbePrinter()) return true;
  ShowMessage("Printer is not available");
  // The printing library is opened only at the first print, so a machine
  // without it runs the program and learns here what to install.
  if (PrintingLibraryMissing()) WriteMessageLine("Install the package libcups2 to print");
  return false;
}

void NextListedGame(GameRec*& game, const PlayerRec& player, bool allPlayers) {
  game = game->Next;
  if (allPlayers) return;
  while (game != &GameList && !GameOfPlayer(player, *game)) game = game->Next;
}

void PrintGameListing(const PlayerRec& player, const DateRec& date, bool fromBeginning,
                      bool allPlayers) {
  int printed = 0;
  bool headed = false;
  bool started = fromBeginning;
  GameRec* game = &GameList;
  bool atEnd = false;
  do {
    NextListedGame(game, player, allPlayers);
    atEnd = game == &GameList;
    if (!started && !atEnd) started = GameOnOrAfter(*game, date);
    if (atEnd || !started) continue;
    if (printed % PrinterPageLines == 0) {
      WriteHeadedPageStart();
      headed = true;
    }
    ++printed;
    PrinterStream.Write(FormatInt(printed, 3));
    PrinterStream.Write(". ");
    WriteGameLine(PrinterStream, *game);
    PrinterNewLine();
    if (printed % PrinterPageLines == 0 && headed) PrinterFormFeed();
  } while (!atEnd);
  if (printed % PrinterPageLines != 0) PrinterFormFeed();

  std::string reason;
  if (!FinishPrinterJob(reason)) ReportUnsentJob(reason);
}
