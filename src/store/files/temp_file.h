// The new image of a data file is written into a file of its own beside the
// old one, created exclusively under a name nobody else holds: never opened
// through an existing name, never truncated, never followed through a link.
// A leftover of a run killed in a save is passed by, and removed at the next
// start (RemoveStaleTemps).
#pragma once

#include <string>

// Creates an empty file (read and write, mode 0600) in the directory of
// path, named path + ".tmp", or path + ".tmp-" and random letters when that
// name is taken. Returns its descriptor with name set, or -1 with errno set.
int CreateTempBeside(const std::string& path, std::string& name);

// Removes the files named as CreateTempBeside names them for path, left by
// a save that a kill or a power loss cut short: regular files of one name
// that this user owns, as a save makes them. A name that is a link, a
// directory or a second name of another file is the user's and stays. REQUIRES: the data
// directory's lock, so that no save of another run can be using one.
void RemoveStaleTemps(const std::string& path);
