// Names holding control bytes, loaded from the data files, drawn as the PC
// shows them; and the scroll keys inside tmux, which sends its own Home and
// End whatever terminal type the program was told.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "data_files.h"
#include "session_fixture.h"

namespace {
using namespace data_files;

TEST_F(SessionTest, ControlBytesInNamesShowAsPicturesAndNeverAct) {
  const std::string odd = "A\x07\x08\x0A\x0D\x1B" "Z";
  std::string players = PlayerBytes(odd, "Lee");
  for (int n = 2; n <= 13; ++n) players += PlayerBytes("Bob", "Zed" + std::to_string(n + 10));
  ASSERT_TRUE(WriteDataFile(Dir, "golf.plr", players));
  ASSERT_TRUE(WriteDataFile(Dir, "golf.crs", CourseBytes(odd, 72)));
  ASSERT_TRUE(WriteDataFile(Dir, "golf.gam", GameBytes(GameBytesRec{odd, "Lee", odd})));
  ASSERT_TRUE(StartProgram());
  const std::string pictures = "A•◘◙♪←Z";
  EXPECT_EQ(CellsText(Program, 2, 3, 25), "  1. " + pictures + " Lee" + std::string(9, ' '));
  EXPECT_EQ(CellsText(Program, 2, 4, 25), "  2. Bob Zed12" + std::string(11, ' '));
  EXPECT_EQ(CellsText(Program, 56, 3, 22), "  1. " + pictures + "      72.0");
  EXPECT_EQ(CellsText(Program, 21, 16, 10), pictures + " Le");
  EXPECT_EQ(CellsText(Program, 41, 16, 7), pictures);
  EXPECT_EQ(FrameDifferences(Program), "");
  EXPECT_EQ(Program.Bells, 0);

  // Redraws: scrolling the player window down and back, and a repaint.
  PressKey(Program, VTERM_KEY_DOWN);
  ASSERT_TRUE(WaitUntil(Program, [&] { return CellsText(Program, 2, 3, 4) == "  2."; }));
  PressKey(Program, VTERM_KEY_UP);
  ASSERT_TRUE(WaitUntil(Program, [&] { return CellsText(Program, 2, 3, 4) == "  1."; }));
  TypeChar(Program, 0x0C);
  WaitForQuiet(Program);
  EXPECT_EQ(CellsText(Program, 2, 3, 25), "  1. " + pictures + " Lee" + std::string(9, ' '));
  EXPECT_EQ(FrameDifferences(Program), "");
  EXPECT_EQ(Program.Bells, 0);
}

// A tmux server of the test's own, on its own socket, with the program in
// its one pane.
struct TmuxTest : SessionTest {
  std::string Socket;

  std::string Tmux(const std::string& arguments) {
    std::string command = "tmux -S '" + Socket + "' " + arguments + " 2>&1";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[4096];
      for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, got);
      pclose(pipe);
    }
    return output;
  }
  void TearDown() override {
    if (!Socket.empty()) Tmux("kill-server");
    SessionTest::TearDown();
  }
  // Row text of the pane (1-based), as tmux shows it.
  std::string PaneRow(int row) {
    std::string screen = Tmux("capture-pane -p -t parvanta");
    for (int r = 1; r < row; ++r) {
      std::size_t at = screen.find('\n');
      if (at == std::string::npos) return "";
      screen.erase(0, at + 1);
    }
    return screen.substr(0, screen.find('\n'));
  }
  bool WaitForPane(int row, const std::string& start) {
    for (int i = 0; i < 250; ++i) {
      if (PaneRow(row).compare(0, start.size(), start) == 0) return true;
      usleep(20000);
    }
    return false;
  }
};

TEST_F(TmuxTest, ScrollKeysWorkInsideTmuxWhateverTheTerminalType) {
  if (std::system("tmux -V > /dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  std::string players;
  for (int n = 1; n <= 20; ++n) {
    char last[8];
    std::snprintf(last, sizeof last, "Lane%02d", n);
    players += PlayerBytes("Ann", last);
  }
  ASSERT_TRUE(WriteDataFile(Dir, "golf.plr", players));
  Socket = Dir + "/tmux.sock";
  // tmux's own type, and an xterm type whose Home and End tmux does not send.
  for (const char* term : {"tmux-256color", "xterm-256color"}) {
    SCOPED_TRACE(term);
    std::string start = "new-session -d -s parvanta -x 80 -y 25 \"cd '" + Dir +
                        "' && exec env TERM=" + term + " LANG=C.UTF-8 LC_ALL=C.UTF-8 '" +
                        ProgramPath() + "'\"";
    ASSERT_EQ(Tmux("-f /dev/null " + start), "");
    ASSERT_TRUE(WaitForPane(13, "║>  ")) << PaneRow(13);
    struct Step {
      const char* Key;
      const char* FirstRow;  // the player window's first row
    } steps[] = {{"End", "║ 19. Ann Lane19"}, {"Home", "║  1. Ann Lane01"},
                 {"PgDn", "║  7. Ann Lane07"}, {"PgUp", "║  1. Ann Lane01"},
                 {"Down", "║  2. Ann Lane02"}, {"Up", "║  1. Ann Lane01"}};
    for (const Step& step : steps) {
      Tmux(std::string("send-keys -t parvanta ") + step.Key);
      EXPECT_TRUE(WaitForPane(3, step.FirstRow)) << step.Key << ": " << PaneRow(3);
    }
    EXPECT_TRUE(WaitForPane(13, "║>  "));  // nothing reached the prompt
    Tmux("send-keys -t parvanta q y");
    for (int i = 0; i < 250 && Tmux("has-session -t parvanta").empty(); ++i) usleep(20000);
  }
}
}  // namespace
