// Letters beyond ASCII typed on a UTF-8 terminal, on the real program:
// stored byte for byte as an import of the same names stores them, shown
// the same, each one character for Backspace and the 12-character limit;
// a character code page 437 lacks beeps at the prompt and is refused by an
// import with its line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "command_run.h"
#include "data_files.h"
#include "record_bytes.h"
#include "session_fixture.h"

namespace {
void TypeLetters(Session& session, std::u32string_view text) {
  for (char32_t ch : text) TypeChar(session, ch);
}

int CursorColumn(const Session& session) {
  int column = 0, row = 0;
  CursorAt(session, column, row);
  return column;
}

// width cells of the cursor's row from column on.
std::string OnCursorRow(const Session& session, int column, int width) {
  int at = 0, row = 0;
  CursorAt(session, at, row);
  return CellsText(session, column, row, width);
}

CommandRun Import(const std::string& dir, const std::string& csv) {
  EXPECT_TRUE(data_files::WriteDataFile(dir, "in.csv", csv));
  CommandRunOptions options;
  options.WorkDir = dir;
  options.Arguments = {"import", "players", "in.csv"};
  return RunCommand(options);
}

TEST_F(SessionTest, LettersTypedBeyondAsciiAreStoredAndShownAsAnImportOfThem) {
  ASSERT_TRUE(StartProgram());
  ASSERT_TRUE(record_bytes::Type(Program, {{">  ", "p"}, {"Player's first name:  ", ""}}));
  const int start = CursorColumn(Program);
  TypeLetters(Program, U"Jos\u00E9");
  ASSERT_TRUE(WaitUntil(Program, [&] { return CursorColumn(Program) == start + 4; }));
  EXPECT_EQ(OnCursorRow(Program, start, 4), "Jos\u00E9");
  PressKey(Program, VTERM_KEY_BACKSPACE);  // rubs out the é whole
  ASSERT_TRUE(WaitUntil(Program, [&] { return CursorColumn(Program) == start + 3; }));
  EXPECT_EQ(OnCursorRow(Program, start, 4), "Jos ");
  TypeLetters(Program, U"\u00E9\r");
  ASSERT_TRUE(record_bytes::Type(Program, {{"Player's last name:  ", ""}}));
  TypeLetters(Program, U"M\u00FCller\r");
  ASSERT_TRUE(record_bytes::Type(Program, {{"Is this correct (Y/N)?  ", "y"}, {">  ", "p"},
                                           {"Player's first name:  ", ""}}));
  TypeLetters(Program, U"\u00C5sa\r");
  ASSERT_TRUE(record_bytes::Type(Program, {{"Player's last name:  ", ""}}));
  // Ø, which code page 437 lacks: the bell, and nothing shown or kept.
  const int bells = Program.Bells, before = CursorColumn(Program);
  TypeChar(Program, U'\u00D8');
  ASSERT_TRUE(WaitForBell(Program, bells));
  WaitForQuiet(Program);
  EXPECT_EQ(CursorColumn(Program), before);
  // Thirteen letters, two of them beyond ASCII: the first twelve are kept.
  TypeLetters(Program, U"\u00D6str\u00F6m-M\u00FCller\r");
  ASSERT_TRUE(record_bytes::Type(Program, {{"Is this correct (Y/N)?  ", "y"}, {">  ", ""}}));
  WaitForQuiet(Program);
  const std::string typedRows = CellsText(Program, 2, 3, 25) + CellsText(Program, 2, 4, 25);
  EXPECT_EQ(typedRows, "  1. Jos\u00E9 M\u00FCller         "
                       "  2. \u00C5sa \u00D6str\u00F6m-M\u00FClle    ");
  EXPECT_EQ(Program.Bells, bells + 1);
  ASSERT_TRUE(record_bytes::Type(Program, {{">  ", "q"}, {"Quit (Y/N)?  ", "y"}}));
  ASSERT_TRUE(WaitForExit(Program));
  const std::string typed = data_files::ReadDataFile(Dir, "golf.plr");
  EXPECT_TRUE(typed == data_files::PlayerBytes("Jos\x82", "M\x81ller") +
                           data_files::PlayerBytes("\x8Fsa", "\x99str\x94m-M\x81lle"));

  // The same names imported into an empty directory: the same bytes, shown
  // the same.
  const std::string imported = Dir + "/imported";
  std::filesystem::create_directory(imported);
  CommandRun run = Import(imported, "first_name,last_name\r\nJos\u00E9,M\u00FCller\r\n"
                                    "\u00C5sa,\u00D6str\u00F6m-M\u00FClle\r\n");
  ASSERT_EQ(run.ExitCode, 0) << run.Error;
  EXPECT_TRUE(data_files::ReadDataFile(imported, "golf.plr") == typed);
  Session shown;
  SessionOptions options;
  options.WorkDir = imported;
  ASSERT_TRUE(StartSession(shown, options));
  ASSERT_TRUE(record_bytes::Type(shown, {{">  ", ""}}));
  WaitForQuiet(shown);
  EXPECT_EQ(CellsText(shown, 2, 3, 25) + CellsText(shown, 2, 4, 25), typedRows);
  ASSERT_TRUE(record_bytes::Type(shown, {{">  ", "q"}, {"Quit (Y/N)?  ", "y"}}));
  ASSERT_TRUE(WaitForExit(shown));

  // The Ø is refused by an import too, naming its line.
  run = Import(imported, "first_name,last_name\nBo,Lind\nAnn,\u00D8deg\u00E5rd\n");
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Error,
            "parvanta: in.csv:3: last name \"\u00D8deg\u00E5rd\" holds U+00D8, a character code "
            "page 437 lacks\nparvanta: nothing imported\n");
  EXPECT_TRUE(data_files::ReadDataFile(imported, "golf.plr") == typed);
}
}  // namespace
