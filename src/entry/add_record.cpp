// PENDING: the New player and New course dialogues.
#include "entry/add_record.h"
void AddPlayer() {}
void AddCourse() {}
