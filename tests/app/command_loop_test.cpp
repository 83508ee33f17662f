// The command prompt, the command table's echoes and the Quit question.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/command_loop.h"
#include "shell/keyboard.h"
#include "shell/layout.h"
#include "support/fixture.h"

namespace {
class CommandLoopTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    DrawStartScreen();
  }
  // Rows count from 1, and only the first 20 columns are compared unless a test asks for more.
  std::string Prompt(int row, int width = 20) { return PromptRow(row).substr(0, width); }
  // The text must not be longer than width: the subtraction is unsigned and would wrap to a huge
  // count.
  static std::string Pad(const std::string& text, int width = 20) {
    return text + std::string(width - text.size(), ' ');
  }
};

TEST_F(CommandLoopTest, KeysThatAreNoCommandOnlyBeep) {
  // Six typed keys and F1 make the seven bells; Esc adds none and ends the step, so a single
  // CommandStep reads them all.
  Keys.Type("1\r xZ\x7f");
  Keys.Extended(ScanF1);
  Keys.Type("\x1b");
  CommandStep();
  EXPECT_EQ(Keys.Bells, 7);
  EXPECT_EQ(Prompt(1), Pad(">"));
  EXPECT_EQ(CursorRow(), 2);  // Esc ended the line
  EXPECT_FALSE(QuitRequested);
}

// Notes where the cursor stands, and the prompt window's last row, each
// time a key is read.
struct CursorRecordingKeys : QueuedKeys {
  std::vector<std::pair<int, int>> Cursors;
  std::vector<std::string> LastRows;
  int ReadKey() override {
    // Noted before the key is passed on, so each entry shows the screen as it stood while waiting
    // for that key.
    Cursors.emplace_back(CursorColumn(), CursorRow());
    LastRows.push_back(ConsoleTest::PromptRow(4));
    return QueuedKeys::ReadKey();
  }
};

TEST_F(CommandLoopTest, CursorStaysAfterThePromptWhileKeysBeep) {
  CursorRecordingKeys recording;
  UseConsoleBackEnd(&recording);
  recording.Type("z9 ");
  recording.Extended(ScanF1);
  recording.Type("\x1b");
  CommandStep();
  // The recorder is a local object, so the fixture's keys are put back before it goes out of
  // scope.
  UseConsoleBackEnd(&Keys);
  // One entry for each key: z, 9, blank, F1 and Esc. Column 4 is the cell after the three
  // characters of the prompt.
  ASSERT_EQ(recording.Cursors.size(), 5u);
  for (auto [column, row] : recording.Cursors) {
    EXPECT_EQ(column, 4);
    EXPECT_EQ(row, 1);
  }
  EXPECT_EQ(recording.Bells, 4);
}

TEST_F(CommandLoopTest, EscGivesAFreshPromptOnTheNextLine) {
  Keys.Type("\x1b\x1b");
  CommandStep();
  CommandStep();
  // Written by the test itself, to show that the next prompt would fall on row 3 after two steps
  // ended with Esc.
  WriteText(">  ");
  EXPECT_EQ(Prompt(1), Pad(">"));
  EXPECT_EQ(Prompt(2), Pad(">"));
  EXPECT_EQ(Prompt(3), Pad(">"));
  EXPECT_EQ(CursorColumn(), 4);
}

// A key that is no answer beeps and the question is asked again on the next row, without the
// prompt mark: in "qx1y" both x and 1 do so, which fills three rows.
TEST_F(CommandLoopTest, QuitQuestionAnswers) {
  struct Case {
    const char* Keys;
    bool Quit;
    int Bells;
    std::string Rows[3];
  } cases[] = {
      {"qy", true, 0, {">  Quit (Y/N)?", "", ""}},
      {"QY", true, 0, {">  Quit (Y/N)?", "", ""}},
      {"qn", false, 0, {">  Quit (Y/N)?", "", ""}},
      {"QN", false, 0, {">  Quit (Y/N)?", "", ""}},
      {"q\x1b", false, 0, {">  Quit (Y/N)?", "", ""}},
      {"qx1y", true, 2, {">  Quit (Y/N)?", "Quit (Y/N)?", "Quit (Y/N)?"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Keys);
    // Each case starts afresh, with an empty window and no bells, so rows and counts from the case
    // before cannot mix in.
    InitState();
    SelectWindow(PromptPane);
    ClearWindow();
    Keys.Bells = 0;
    Keys.Type(c.Keys);
    CommandStep();
    EXPECT_EQ(QuitRequested, c.Quit);
    EXPECT_EQ(Keys.Bells, c.Bells);
    for (int row = 1; row <= 3; ++row) EXPECT_EQ(Prompt(row), Pad(c.Rows[row - 1])) << row;
    EXPECT_TRUE(Keys.Empty());
  }
}

TEST_F(CommandLoopTest, EachCommandEchoesItsNameInEitherCase) {
  struct Case {
    char Key;
    const char* Echo;
  } cases[] = {
      {'p', "New player"}, {'C', "New course"}, {'g', "New game"},   {'D', "Delete"},
      {'l', "List games"}, {'H', "Update handicaps"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Key);
    InitState();
    SelectWindow(PromptPane);
    ClearWindow();
    Keys.Keys.clear();
    Keys.Keys.push_back(c.Key);
    CommandStep();  // the dialogue ends at once: the queue answers Esc
    // The compared length takes in the blank after the echo, 14 columns for "New player", so a
    // longer word cannot pass.
    EXPECT_EQ(PromptRow(1).substr(0, 3 + std::string(c.Echo).size() + 1),
              std::string(">  ") + c.Echo + " ");
    // Bounds the keys asked for after the queue ran out, so a dialogue that keeps asking in spite
    // of Esc fails.
    EXPECT_LT(Keys.ReadsPastEnd, 10);
    Keys.ReadsPastEnd = 0;
  }
}

TEST_F(CommandLoopTest, StartUpWritesTheFourPromptRowsAndTheTitle) {
  TempWorkDirectory dir;
  // Creates the three data files with no bytes in them, so the start-up has files to load but no
  // records.
  for (const char* name : {"golf.plr", "golf.crs", "golf.gam"}) std::fclose(std::fopen(name, "wb"));
  InitState();
  ResetConsole();
  StartUp();
  CursorRecordingKeys recording;
  UseConsoleBackEnd(&recording);
  CommandStep();  // ">  " then Esc from the empty queue
  UseConsoleBackEnd(&Keys);
  ASSERT_EQ(recording.Cursors.size(), 1u);
  EXPECT_EQ(recording.Cursors[0], std::make_pair(4, 4));
  EXPECT_EQ(recording.LastRows[0], ">" + std::string(76, ' '));
  // Esc ended the line on the last row: everything moved up one row.
  EXPECT_EQ(PromptRow(1).substr(0, 24), "  Wait, loading...   OK ");
  EXPECT_EQ(PromptRow(2).substr(0, 10), "  Parvanta");
  // Two neighbouring cells, so the change from white to grey is tied to one exact column.
  EXPECT_EQ(AttrAt(4, 11), AttrWhite);
  EXPECT_EQ(AttrAt(4, 12), AttrGrey);
  EXPECT_EQ(PromptRow(3), ">" + std::string(76, ' '));
  EXPECT_EQ(RowSpan(23, 2, 13), "Player window");
}
}  // namespace
