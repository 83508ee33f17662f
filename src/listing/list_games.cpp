// PENDING: the List games command.
#include "listing/list_games.h"
void ListGamesCommand() {}
