// The List games command: one player's games on the screen, or one player's
// or all players' games on the printer.
#pragma once

void ListGamesCommand();
