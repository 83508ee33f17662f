// The printing library is not loaded when the program starts, only when a
// listing first goes to the printer; with no scheduler to reach, the
// printer is then not available, as the dialogue says.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "data_files.h"
#include "record_bytes.h"
#include "session_fixture.h"

namespace {
bool MapsLibcups(const Session& session) {
  std::ifstream maps("/proc/" + std::to_string(session.Pid) + "/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find("libcups.so") != std::string::npos) return true;
  return false;
}

TEST_F(SessionTest, PrintingLibraryIsOpenedOnlyForThePrinter) {
  ASSERT_TRUE(data_files::WriteDataFile(Dir, "golf.plr", data_files::PlayerBytes("Ann", "Lee")));
  SessionOptions options;
  options.Environment.push_back("CUPS_SERVER=" + Dir + "/no-scheduler.sock");
  ASSERT_TRUE(StartProgram(options));
  EXPECT_FALSE(MapsLibcups(Program));

  int bells = Program.Bells;
  ASSERT_TRUE(record_bytes::Type(Program, {{">  ", "l"},
                                           {"(number/A/N):  ", "1\r"},
                                           {"(B/R):  ", "b"},
                                           {"(S/P)?  ", "p"}}));
  ASSERT_TRUE(WaitForText(Program, "Printer is not available"));
  ASSERT_TRUE(WaitForBell(Program, bells));
  EXPECT_TRUE(MapsLibcups(Program));
}
}  // namespace
