// The New player and New course dialogues.
#pragma once

void AddPlayer();
void AddCourse();
