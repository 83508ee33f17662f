// Ctrl-Z and SIGTSTP on a real terminal: a shell with job control in a tmux
// pane starts the program; a suspend gives the shell's screen and prompt
// back with the program stopped, and `fg` brings the screen back with the
// half-typed dialogue where it was, which then finishes as usual.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "session_fixture.h"
#include "tmux_pane.h"

namespace {
struct SuspendTest : TmuxTest {
  bool PaneHas(const std::string& text, int times = 1) {
    for (int i = 0; i < 250; ++i) {
      std::string pane = Pane();
      int found = 0;
      for (std::size_t at = pane.find(text); at != std::string::npos; at = pane.find(text, at + 1))
        ++found;
      if (found >= times) return true;
      usleep(20000);
    }
    return false;
  }
  // The program: the one child of the pane's shell.
  pid_t ProgramPid() {
    std::string shell = Tmux("display -p -t parvanta '#{pane_pid}'");
    shell.erase(shell.find_last_not_of("\n") + 1);
    std::ifstream children("/proc/" + shell + "/task/" + shell + "/children");
    long pid = 0;
    children >> pid;
    return static_cast<pid_t>(pid);
  }
  std::string Cursor() { return Tmux("display -p -t parvanta '#{cursor_x},#{cursor_y}'"); }
  // The pane's modes as tmux keeps them: alternate screen, keypad modes,
  // cursor shown.
  std::string Modes() {
    return Tmux("display -p -t parvanta "
                "'#{alternate_on} #{keypad_cursor_flag} #{keypad_flag} #{cursor_flag}'");
  }
  // Back from the shell: the frame and the question as they were.
  void ExpectDialogueBack(const std::string& cursor) {
    EXPECT_TRUE(WaitForPane(13, "║Player's first name:  Ann ")) << Pane();
    EXPECT_TRUE(WaitForPane(1, "╔═══")) << Pane();
    EXPECT_TRUE(WaitForPane(12, "║>  New player "));
    EXPECT_EQ(Cursor(), cursor);
  }
};

TEST_F(SuspendTest, CtrlZAndSigtstpGiveTheShellBackAndFgTheDialogue) {
  if (std::system("tmux -V > /dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  if (std::system("bash -c true > /dev/null 2>&1") != 0) GTEST_SKIP() << "bash is not installed";
  Socket = Dir + "/tmux.sock";
  std::string environment = "TERM=tmux-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 PATH=/usr/bin:/bin";
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
    if (const char* value = std::getenv(name))
      environment += std::string(" ") + name + "='" + value + "'";
  std::string shell = "new-session -d -s parvanta -x 80 -y 25 \"cd '" + Dir + "' && exec env -i " +
                      environment + " PS1='shell> ' bash --norc --noprofile -i\"";
  ASSERT_EQ(Tmux("-f /dev/null " + shell), "");
  ASSERT_TRUE(WaitForPane(1, "shell>")) << Pane();  // tmux drops trailing blanks
  const std::string shellModes = Modes();
  Tmux(std::string("send-keys -t parvanta '") + ProgramPath() + "' Enter");
  ASSERT_TRUE(WaitForPane(13, "║>  ")) << Pane();
  const std::string programModes = Modes();
  EXPECT_NE(programModes, shellModes);
  Tmux("send-keys -t parvanta p Ann");
  ASSERT_TRUE(WaitForPane(13, "║Player's first name:  Ann ")) << Pane();
  const std::string cursor = Cursor();
  EXPECT_EQ(cursor, "26,12\n");  // after "Ann", 0-based

  // Ctrl-Z: the shell's own screen, the job stopped, the prompt waiting.
  Tmux("send-keys -t parvanta C-z");
  EXPECT_TRUE(PaneHas("Stopped")) << Pane();
  EXPECT_EQ(Pane().find("║"), std::string::npos) << Pane();
  EXPECT_EQ(Modes(), shellModes);
  Tmux("send-keys -t parvanta 'jobs -s' Enter");
  EXPECT_TRUE(PaneHas("Stopped", 2)) << Pane();
  Tmux("send-keys -t parvanta fg Enter");
  ExpectDialogueBack(cursor);
  EXPECT_EQ(Modes(), programModes);

  // A SIGTSTP from outside does the same.
  pid_t program = ProgramPid();
  ASSERT_GT(program, 0);
  ASSERT_EQ(kill(program, SIGTSTP), 0);
  EXPECT_TRUE(PaneHas("Stopped", 3)) << Pane();
  EXPECT_EQ(Pane().find("║"), std::string::npos) << Pane();
  EXPECT_EQ(Modes(), shellModes);
  Tmux("send-keys -t parvanta fg Enter");
  ExpectDialogueBack(cursor);

  // Nothing of the suspends reached the dialogue: it finishes as usual.
  Tmux("send-keys -t parvanta e Enter Lee Enter");
  ASSERT_TRUE(WaitForPane(13, "║Anne Lee.  Is this correct (Y/N)?")) << Pane();
  Tmux("send-keys -t parvanta y");
  EXPECT_TRUE(WaitForPane(3, "║  1. Anne Lee ")) << Pane();
  Tmux("send-keys -t parvanta q y");
  ASSERT_TRUE(WaitForPane(1, "shell>")) << Pane();  // the shell's own screen again
  Tmux("send-keys -t parvanta 'echo status=$?' Enter");
  EXPECT_TRUE(PaneHas("status=0")) << Pane();
  struct stat players {};
  ASSERT_EQ(stat((Dir + "/golf.plr").c_str(), &players), 0);
  EXPECT_EQ(players.st_size, 36);
}
// Started where no shell could continue it (a session of its own, as a
// window manager's terminal starts a program): the stop does not happen, the
// screen is painted again and the dialogue goes on.
TEST_F(SessionTest, CtrlZWithNoShellToComeBackToRepaintsAndCarriesOn) {
  ASSERT_TRUE(StartProgram());
  TypeText(Program, "pAnn");
  ASSERT_TRUE(WaitForText(Program, "Player's first name:  Ann"));
  WaitForQuiet(Program);
  const std::string screen = ScreenText(Program);
  TypeChar(Program, 0x1A);
  WaitForQuiet(Program, 150);
  std::ifstream stat("/proc/" + std::to_string(Program.Pid) + "/stat");
  std::string pid, name, state;
  stat >> pid >> name >> state;
  EXPECT_EQ(state, "S");  // waiting for a key, not stopped (T)
  EXPECT_EQ(ScreenText(Program), screen);
  EXPECT_EQ(Program.Bells, 0);
  TypeText(Program, "e\rLee\ry");
  EXPECT_TRUE(WaitForText(Program, "  1. Anne Lee")) << ScreenText(Program);
  TypeText(Program, "qy");
  ASSERT_TRUE(WaitForExit(Program));
  EXPECT_EQ(Program.ExitCode, 0);
}
}  // namespace
