// Read-only viewing: the data files are opened for reading only, no lock is
// taken, nothing is saved and no journal is kept. Set from the command line
// before the start; a run does not change it.
#pragma once

extern bool ReadOnlyView;
