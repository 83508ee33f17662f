// The program's spine: the start-up sequence, one turn of the command loop
// and the shutdown.
#pragma once

// One command at the ">  " prompt; may set QuitRequested.
void CommandStep();
// Start-up (steps up to the first prompt): state, screen, files, windows.
void StartUp();
// Clears the screen at the end (the files were saved at the confirmed Quit).
void ShutDown();
// The data files loaded, or the run-time error stop (or the break stop when
// a stop signal came meanwhile).
void LoadDataFilesOrStop();
// The whole run; returns the exit code.
int RunProgram();
