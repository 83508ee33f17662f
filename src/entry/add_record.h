// The New player and New course dialogues, and the confirmed step each ends
// with, which the replay of a session journal takes too.
#pragma once

#include "store/lists/records.h"

void AddPlayer();
void AddCourse();

// Links the new record in (LinkNewRecord) and journals it. False when it was
// a duplicate: the message is shown and the record released.
bool LinkNewPlayer(PlayerRec* rec);
bool LinkNewCourse(CourseRec* rec);
