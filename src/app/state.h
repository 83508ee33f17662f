// The program's own state on top of the modules' (lists, windows, repeat
// mark, handicap window, printer job, file faults and held data files, stop
// and scroll hooks), and the one reset of all of it.
#pragma once

extern bool QuitRequested;  // set by a confirmed Quit once all is saved

// Releases every record and puts every module's program-wide state back to
// its start value, with the list windows' scroller as the scroll-key hook,
// so every run and every test starts clean.
void InitState();
