// The program's spine: the start-up sequence, one turn of the command loop
// and the shutdown.
#pragma once

// One command at the ">  " prompt; may set QuitRequested.
void CommandStep();
// Start-up (steps up to the first prompt): state, screen, files, windows.
void StartUp();
// Saves the changed files and clears the screen.
void ShutDown();
// The data files loaded or saved, or the run-time error stop.
void LoadDataFilesOrStop();
void SaveDataFilesOrStop();
// The whole run; returns the exit code.
int RunProgram();
