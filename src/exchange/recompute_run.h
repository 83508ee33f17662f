// The recompute mode: every handicap worked out again from each player's
// first game, for files whose figures an older program left behind (a
// deleted game that kept counting in its player's later games). REQUIRES:
// fresh program state and the data directory as the current directory.
#pragma once

// Takes the lock a session takes, refuses while the journal of a session
// that did not end with a save waits, mends an interrupted save, loads the
// files, works out every game of every listed player again
// (RecomputeAllHandicaps) and saves the games with the program's save when
// any game's stored bytes changed; when none did it writes nothing. One
// line on standard error says how many games changed. 0 then, 1 when it
// was refused or the save failed.
int RunRecompute();
