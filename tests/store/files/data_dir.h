// Test support for the data files: a fresh temporary directory as the
// current directory, file bytes in and out, record images, and running a
// step in a child process to see how it stops.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "store/files/datafiles.h"
#include "support/fixture.h"

using Bytes = std::vector<std::uint8_t>;

struct DataDirTest : ConsoleTest {
  std::string Dir;     // the temporary directory, now current
  std::string OldCwd;

  void SetUp() override;
  void TearDown() override;
};

Bytes ReadBytes(const std::string& name);
void WriteBytes(const std::string& name, const Bytes& bytes);
bool Exists(const std::string& name);
struct stat StatOf(const std::string& name);
// Names in the current directory, sorted, without . and ..
std::vector<std::string> DirEntries();

// One record's image, through the codec.
Bytes PlayerImage(const char* first, const char* last);
Bytes CourseImage(const char* name, double rating);
Bytes GameImage(const char* first, const char* last, const char* course, int month, int day,
                int year, int score);
Bytes Concat(std::initializer_list<Bytes> parts);
// The images of a whole list as a save writes them (list order).
Bytes PlayerListImage();
Bytes CourseListImage();
Bytes GameListImage();

// Saves every changed list; a failure lists the files not saved.
::testing::AssertionResult SavedAll();
// "golf.gam 28" for each file not saved, "golf.gam 5 not in place" for each
// saved and left for the next start, one a line.
std::string ReportText(const SaveReport& report);

struct ChildResult {
  int ExitCode = -1;   // -1 when the child did not exit normally
  std::string Output;  // what it wrote to standard output and standard error
};
// Drops root for the unprivileged user id 65534 (no groups); for a child.
bool BecomeNobody();
constexpr uid_t NobodyId = 65534;
// A second unprivileged user of the machine, beside 65534.
constexpr uid_t OtherUserId = 65533;
// Drops root for user id (its own group, no others); for a child.
bool BecomeUser(uid_t id);

// Runs step in a forked child; a run-time error stop ends the child with its
// code, returning from step ends it with 0.
ChildResult RunInChild(const std::function<void()>& step);
