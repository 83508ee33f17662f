// Loading and saving the three data files golf.plr, golf.crs and golf.gam.
#pragma once

// Reads the three files into the empty lists (a missing file is created
// empty, with its message in the current window). A file that cannot be read
// stops the program with its run-time error. Changed flags stay false.
void LoadDataFiles();
// Rewrites each file whose list changed, crash-safe; the others are not
// touched. A failure stops the program with its run-time error.
void SaveDataFiles();
