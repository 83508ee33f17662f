// The program's spine: the start-up sequence, one turn of the command loop
// and the shutdown.
#pragma once

#include "store/files/club_folder.h"

// One command at the ">  " prompt; may set QuitRequested.
void CommandStep();
// Start-up (steps up to the first prompt): state, screen, files, windows.
void StartUp();
// Clears the screen at the end (the files were saved at the confirmed Quit).
void ShutDown();
// The club's folder opened and the data files loaded (waiting: a journal of
// unsaved changes found), or the run-time error stop (or the break stop
// when a stop signal came meanwhile).
void LoadDataFilesOrStop(FoundJournal& waiting);
void LoadDataFilesOrStop();
// The whole run; returns the exit code.
int RunProgram();
