// PENDING: the Update handicaps command.
#include "handicap/update_command.h"
void UpdateHandicapsCommand() {}
