// A print scheduler of the test's own: cupsd in a fresh temporary directory,
// listening only on a Unix socket there, with queues that write each job to
// a file. While it runs, this process's print client talks to it alone
// (CUPS_SERVER and CUPS_SERVERROOT point at it, PRINTER and LPDEST are
// cleared); stopping it puts the environment back.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct PrivateCupsd {
  std::string Dir;     // the scheduler's whole world
  std::string Socket;  // Dir/cups.sock
  pid_t Pid = -1;
};

enum class QueueKind {
  PassThrough,  // each job's bytes unchanged, the file truncated per job
  TextToPdf,    // text through the print system's own text filter into a PDF file
};

// Whether a private scheduler can run here and take queues from the user
// running the tests (its tools are found, and that user's group has a name);
// otherwise why not.
bool CupsdInstalled(std::string& reason);

// Starts the scheduler and waits until it answers. False with a reason.
bool StartPrivateCupsd(PrivateCupsd& cupsd, std::string& reason);
// Stops the scheduler, removes its directory and restores the environment.
void StopPrivateCupsd(PrivateCupsd& cupsd);

// Points the print client at a scheduler socket that nobody listens on (the
// "no scheduler" case) until StopPrivateCupsd; starts nothing.
void UseAbsentCupsd(PrivateCupsd& cupsd);

// Adds an enabled queue that accepts jobs and writes them to outputFile.
bool AddQueue(const PrivateCupsd& cupsd, const std::string& name, QueueKind kind,
              const std::string& outputFile, std::string& reason);
bool SetDefaultQueue(const std::string& name, std::string& reason);
// The queue refuses (accepting false) or takes new jobs again.
bool SetQueueAccepting(const std::string& name, bool accepting, std::string& reason);

// Waits until every job of the scheduler has ended (completed, stopped,
// cancelled or aborted). False after timeoutSeconds.
bool WaitForJobs(double timeoutSeconds);
// How many jobs the scheduler has seen.
int JobCount();

// A whole file, empty when it does not exist.
std::string ReadWholeFile(const std::string& path);
// Runs a program found on PATH (or in the sbin directories) with its output
// in outputText; the exit status, or -1 when it could not be run.
int RunTool(const std::vector<std::string>& argv, std::string& outputText);
