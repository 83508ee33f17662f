// PENDING: the Delete command.
#include "entry/delete_record.h"
void DeleteCommand() {}
void DeletePlayer() {}
void DeleteCourse() {}
void DeleteGame() {}
