// Names holding control bytes, loaded from the data files, drawn as the PC
// shows them; and the scroll keys inside tmux, which sends its own Home and
// End whatever terminal type the program was told (vt220's description
// calls them Find and Select).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "data_files.h"
#include "session_fixture.h"
#include "tmux_pane.h"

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
  // tmux's own type, an xterm type whose Home and End tmux does not send,
  // and vt220, which names tmux's ESC [ 1 ~ and ESC [ 4 ~ Find and Select.
  for (const char* term : {"tmux-256color", "xterm-256color", "vt220"}) {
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
