// Game listings on the printer: pages of a heading and up to 54 numbered
// game lines, each page ended by a form feed, sent as one print job.
#pragma once

#include <string>

#include "store/lists/records.h"

inline constexpr int PrinterPageLines = 54;

// The 72-column column heading of a printed page.
std::string ListingHeading();

// Probes the printer (its blank opens the job). When it is not available:
// "Printer is not available", a line end, a beep, and false; when the
// printing library is not installed, a line naming its package follows.
bool PrinterAvailable();

// Prints the listing into the job PrinterAvailable opened and sends it. A
// job that cannot be sent is reported in the prompt window with a beep; the
// program carries on. player is ignored when allPlayers is true; date is
// read only when fromBeginning is false.
void PrintGameListing(const PlayerRec& player, const DateRec& date, bool fromBeginning,
                      bool allPlayers);

// Moves game on to the next game listed: the next in GameList, or with
// allPlayers false the next of player. GameList itself stands for the place
// before the first game and after the last.
void NextListedGame(GameRec*& game, const PlayerRec& player, bool allPlayers);
