// The whole-session fixture and the expected fixed screen.
#include "session_fixture.h"

#include <fstream>

namespace {
// White and Grey decide whether a glyph must be bold or plain; AnyColour leaves a cell's intensity
// unchecked.
constexpr int White = 15, Grey = 7, AnyColour = -2;

// The arrays are 0-based, while the functions below take 1-based columns and rows. A cell whose
// Checked flag stays false is skipped by the comparison.
struct Expected {
  char32_t Ch[25][80];
  int Colour[25][80];
  bool Checked[25][80];
};

// The last write to a cell wins, so FixedScreen works in layers: blanks first, then frame, then
// text. There is no bounds check.
void Put(Expected& e, int column, int row, char32_t ch, int colour) {
  e.Ch[row - 1][column - 1] = ch;
  e.Colour[row - 1][column - 1] = colour;
  e.Checked[row - 1][column - 1] = true;
}

// One byte fills one column, so the text must be plain ASCII; box glyphs go through Put as
// char32_t.
void PutText(Expected& e, int column, int row, std::string_view text, int colour) {
  // A blank's colour does not show; only the glyphs' colours are checked.
  for (char ch : text) Put(e, column++, row, static_cast<unsigned char>(ch), ch == ' ' ? AnyColour : colour);
}

// A horizontal frame row: left, fill, the tees at their columns, right.
void FrameRow(Expected& e, int row, char32_t left, char32_t fill, char32_t right,
              std::initializer_list<std::pair<int, char32_t>> tees) {
  Put(e, 1, row, left, White);
  for (int column = 2; column <= 78; ++column) Put(e, column, row, fill, White);
  // The tees replace fill already written, so this loop must follow the fill.
  for (auto [column, ch] : tees) Put(e, column, row, ch, White);
  Put(e, 79, row, right, White);
}

void Bars(Expected& e, int row, std::initializer_list<std::pair<int, char32_t>> bars) {
  for (auto [column, ch] : bars) Put(e, column, row, ch, White);
}

// Builds the expected screen for one frame style. Only the corner, line and tee glyphs differ;
// positions, headings and command bar are shared.
Expected FixedScreen(bool ascii) {
  char32_t tl = U'╔', tr = U'╗', bl = U'╚', br = U'╝', h = U'═', v = U'║', lt = U'╠', rt = U'╣',
           tt = U'╦', bt = U'╩', st = U'╧', sv = U'│';
  if (ascii) tl = tr = bl = br = lt = rt = tt = bt = st = U'+', h = U'-', v = sv = U'|';
  // Zeroing clears every Checked flag, so the window interiors, which no Put reaches, may hold any
  // content.
  Expected e{};
  // Rows outside every window are blank apart from the frame and headings.
  for (int row : {1, 2, 9, 14, 15, 21, 24, 25})
    for (int column = 1; column <= 80; ++column) Put(e, column, row, U' ', AnyColour);
  // The frame ends at column 79, so column 80 must be blank on all rows, including those the loop
  // above leaves out.
  for (int row = 1; row <= 25; ++row) Put(e, 80, row, U' ', AnyColour);
  FrameRow(e, 1, tl, h, tr, {{55, tt}});
  Bars(e, 2, {{1, v}, {55, v}, {79, v}});
  for (int row = 3; row <= 8; ++row) Bars(e, row, {{1, v}, {28, sv}, {55, v}, {79, v}});
  FrameRow(e, 9, lt, h, rt, {{28, st}, {55, bt}});
  for (int row = 10; row <= 13; ++row) Bars(e, row, {{1, v}, {79, v}});
  FrameRow(e, 14, lt, h, rt, {});
  for (int row = 15; row <= 20; ++row) Bars(e, row, {{1, v}, {79, v}});
  FrameRow(e, 21, lt, h, rt, {{15, tt}});
  for (int row = 22; row <= 23; ++row) Bars(e, row, {{1, v}, {15, v}, {79, v}});
  FrameRow(e, 24, bl, h, br, {{15, bt}});

  PutText(e, 25, 2, "Player", White);
  PutText(e, 57, 2, "Course", White);
  PutText(e, 72, 2, "Rating", White);
  PutText(e, 11, 15, "Date", White);
  PutText(e, 23, 15, "Player", White);
  PutText(e, 43, 15, "Course", White);
  PutText(e, 53, 15, "Score", White);
  PutText(e, 62, 15, "Diff", White);
  PutText(e, 70, 15, "H'cap", White);
  PutText(e, 2, 22, "  Scrolling  ", White);  // the box is 13 columns

  // The flag marks high intensity. The second line has only six pieces; its two empty strings
  // write nothing and advance the column by 0.
  const std::pair<const char*, bool> bar[2][8] = {
      {{" P", true}, {": New Player, ", false}, {"C", true}, {": New Course, ", false},
       {"G", true}, {": New Game, ", false}, {"D", true}, {": Delete, ", false}},
      {{" H", true}, {": Update Handicaps, ", false}, {"L", true}, {": List games.   ", false},
       {"Scroll", true}, {" with Cursor keys", false}, {"", false}, {"", false}}};
  for (int line = 0; line < 2; ++line) {
    int column = 16;
    for (auto [text, high] : bar[line]) {
      PutText(e, column, 22 + line, text, high ? White : Grey);
      column += static_cast<int>(std::string_view(text).size());
    }
    if (line == 0) {
      PutText(e, column, 22, "Q", White);
      PutText(e, column + 1, 22, ": Quit", Grey);
      column += 7;
    }
    EXPECT_EQ(column, 78) << "command bar line " << line + 1 << " is 62 columns";
    Put(e, 78, 22 + line, U' ', AnyColour);
  }
  return e;
}
}  // namespace

void SessionTest::SetUp() {
  Dir = MakeTempDir();
  ASSERT_FALSE(Dir.empty());
  // Each temporary stream creates an empty file and closes it at once.
  for (const char* name : {"golf.plr", "golf.crs", "golf.gam"}) std::ofstream(Dir + "/" + name);
}

void SessionTest::TearDown() {
  EndSession(Program);
  RemoveTree(Dir);
}

// Any WorkDir the caller set is replaced by Dir. The quiet wait follows the prompt so that output
// still arriving is on the screen before a test reads it.
bool SessionTest::StartProgram(SessionOptions options) {
  options.WorkDir = Dir;
  if (!StartSession(Program, options)) return false;
  return WaitForText(Program, ">  ") && WaitForQuiet(Program);
}

bool SessionTest::TypeAndBeep(char32_t ch) {
  // Counted before the key is sent; a bell that rang before a later count would be missed.
  int bells = Program.Bells;
  TypeChar(Program, ch);
  return WaitForBell(Program, bells);
}

std::string FrameDifferences(const Session& session, bool ascii, bool colours) {
  // Both screens are built once, on the first call, and shared by later calls.
  static const Expected unicodeScreen = FixedScreen(false), asciiScreen = FixedScreen(true);
  const Expected& e = ascii ? asciiScreen : unicodeScreen;
  std::string report;
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) {
      if (!e.Checked[row - 1][column - 1]) continue;
      ScreenCell cell = CellAt(session, column, row);
      char32_t want = e.Ch[row - 1][column - 1];
      int colour = e.Colour[row - 1][column - 1];
      // White is bold, grey is not; neither paints a colour.
      bool painted = cell.Foreground != -1 || cell.Background != -1;
      // For example, the "P" at 17,22 is White and must be bold, while the ":" at 18,22 is Grey
      // and must not be.
      bool wrongIntensity = colour != AnyColour && cell.Bold != (colour == White);
      // With colours false only the glyphs are compared.
      bool wrongColour = colours && (painted || wrongIntensity);
      if (cell.Ch != want || wrongColour)
        report += std::to_string(column) + "," + std::to_string(row) + ": got U+" +
                  std::to_string(cell.Ch) + (cell.Bold ? "/bold" : "/plain") + "/" +
                  std::to_string(cell.Foreground) + "/" + std::to_string(cell.Background) +
                  " want U+" + std::to_string(want) + "/" +
                  (colour == White ? "bold" : colour == Grey ? "plain" : "any") + "\n";
    }
  return report;
}
