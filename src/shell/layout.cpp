// The frame table, the headings and the command bar, drawn once at start.
#include "shell/layout.h"

#include <string>

namespace {
// Draws the frame, headings and command bar, and ties window numbers 1 to 6 to their rectangles.
// DrawScreen sets no window itself, so the whole screen must be current when it is called; it lays
// down rules and side lines from top to bottom, then writes the headings over them. SelectWindow
// and WindowCurrent read the same table, so a window's number and its corners agree in both.
struct Rect {
  int X1, Y1, X2, Y2;
};

// Corners are inclusive and lie inside the frame: window 1 ends at column 27 and window 2 starts
// at 29, leaving 28 for the divider. Moving an edge means moving the matching marks in DrawScreen.
constexpr Rect Windows[] = {
    {2, 3, 27, 8},     // 1 PlayerPaneLeft
    {29, 3, 54, 8},    // 2 PlayerPaneRight
    {56, 3, 78, 8},    // 3 CoursePane
    {2, 10, 78, 13},   // 4 PromptPane
    {2, 16, 78, 20},   // 5 GamePane
    {2, 22, 78, 23},   // 6 BottomPane
};

// Code page 437 frame characters.
constexpr char TopLeft = char(201), TopRight = char(187), BottomLeft = char(200),
               BottomRight = char(188), Horizontal = char(205), Vertical = char(186),
               TeeRight = char(204), TeeLeft = char(185), TeeDown = char(203), TeeUp = char(202),
               TeeUpSingle = char(207), SingleVertical = char(179);

struct Mark {
  int Column;
  char Code;
};

void PutAt(int column, int row, std::string_view text) {
  GotoCell(column, row);
  WriteText(text);
}

// A horizontal rule from column 1 to 79 with its corner or tee characters.
void Rule(int row, char left, char right, std::initializer_list<Mark> marks) {
  std::string line(79, Horizontal);
  line.front() = left;
  line.back() = right;
  // Columns are 1-based, so the mark for column 55 goes to index 54; marks must lie within 1 to
  // 79.
  for (Mark mark : marks) line[mark.Column - 1] = mark.Code;
  PutAt(1, row, line);
}

void Sides(int row, std::initializer_list<Mark> marks) {
  PutAt(1, row, std::string(1, Vertical));
  PutAt(79, row, std::string(1, Vertical));
  for (Mark mark : marks) PutAt(mark.Column, row, std::string(1, mark.Code));
}

struct BarPiece {
  const char* Text;
  bool High;
};

// Both bar lines are 62 characters long: drawn from column 16 they end at 77, short of the frame's
// side at 79.
constexpr BarPiece BarLine1[] = {{" P", true},  {": New Player, ", false}, {"C", true},
                                 {": New Course, ", false}, {"G", true}, {": New Game, ", false},
                                 {"D", true},   {": Delete, ", false},  {"Q", true},
                                 {": Quit", false}};
constexpr BarPiece BarLine2[] = {{" H", true},     {": Update Handicaps, ", false},
                                 {"L", true},      {": List games.   ", false},
                                 {"Scroll", true}, {" with Cursor keys", false}};

// The intensity stays as the last piece left it, which is low for both bar lines.
template <std::size_t N>
void WriteBarLine(int column, int row, const BarPiece (&pieces)[N]) {
  GotoCell(column, row);
  for (const BarPiece& piece : pieces) {
    if (piece.High)
      HighIntensity();
    else
      LowIntensity();
    WriteText(piece.Text);
  }
}
}  // namespace

void SelectWindow(int n) {
  if (n < 1 || n > 6) return;
  const Rect& r = Windows[n - 1];
  SetWindow(r.X1, r.Y1, r.X2, r.Y2);
}

bool WindowCurrent(int n) {
  if (n < 1 || n > 6) return false;
  const Rect& r = Windows[n - 1];
  // Compares the corners themselves, since the screen keeps no window number; the cursor plays no
  // part.
  return Screen.X1 == r.X1 && Screen.Y1 == r.Y1 && Screen.X2 == r.X2 && Screen.Y2 == r.Y2;
}

void DrawCommandBar(int column, int row) {
  WriteBarLine(column, row, BarLine1);
  WriteBarLine(column, row + 1, BarLine2);
}

void DrawScreen() {
  ClearWindow();
  SetWhite();
  Rule(1, TopLeft, TopRight, {{55, TeeDown}});
  Sides(2, {{55, Vertical}});
  // The divider at column 28 starts only at row 3, because the "Player" heading on row 2 covers
  // columns 25 to 30.
  for (int row = 3; row <= 8; ++row) Sides(row, {{28, SingleVertical}, {55, Vertical}});
  Rule(9, TeeRight, TeeLeft, {{28, TeeUpSingle}, {55, TeeUp}});
  for (int row = 10; row <= 13; ++row) Sides(row, {});
  Rule(14, TeeRight, TeeLeft, {});
  for (int row = 15; row <= 20; ++row) Sides(row, {});
  Rule(21, TeeRight, TeeLeft, {{15, TeeDown}});
  Sides(22, {{15, Vertical}});
  Sides(23, {{15, Vertical}});
  Rule(24, BottomLeft, BottomRight, {{15, TeeUp}});

  PutAt(25, 2, "Player");
  PutAt(57, 2, "Course");
  PutAt(72, 2, "Rating");
  PutAt(11, 15, "Date");
  PutAt(23, 15, "Player");
  PutAt(43, 15, "Course");
  PutAt(53, 15, "Score");
  PutAt(62, 15, "Diff");
  PutAt(70, 15, "H'cap");
  PutAt(2, 22, "  Scrolling");
  // Comes after all the white text, because drawing the bar changes the intensity.
  DrawCommandBar(16, 22);
  LowIntensity();
  GotoCell(1, 1);
}
