// The session journal at start: a journal left by a run that did not end
// with a save is offered back, or set aside; then this run's journal is
// started. Read-only viewing keeps none and offers none.
#pragma once

// After loading, with the windows drawn. Writes its messages and question in
// the prompt window; says so once when no journal can be kept, and the run
// goes on without one.
void StartSessionJournal();
