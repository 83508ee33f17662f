// The session journal at start: a journal of unsaved changes that the start
// found (club_folder.h) is offered back, or set aside; then this run's
// journal begins. Read-only viewing keeps none and offers none.
#pragma once

#include "store/files/club_folder.h"

// After loading, with the windows drawn. Writes its messages and question in
// the prompt window; says so once when no journal can be kept, and the run
// goes on without one.
void StartSessionJournal(const FoundJournal& waiting);
