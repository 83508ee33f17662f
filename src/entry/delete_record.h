// The Delete command: one player, course or game, chosen by number.
#pragma once

void DeleteCommand();
void DeletePlayer();
void DeleteCourse();
void DeleteGame();
