// The New game dialogue.
#pragma once

void AddGame();
