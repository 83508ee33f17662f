// The Update handicaps command.
#pragma once

void UpdateHandicapsCommand();
