// The in-memory console: windows, wrapping, scrolling, cursor and intensity.
#include "shell/console/console.h"

#include <string>

#include "shell/console/format.h"

// Keeps the whole text screen as cells in memory and applies output to the current window within
// it. Text passes through PutChar, which acts on four control codes and sends the rest to PutGlyph
// for storing, wrapping and scrolling. Cursor and window edges are held as absolute screen
// positions counted from 1, while callers give and receive cursor positions relative to the
// window. The back end is used here just for the bell and for keys.
ConsoleScreen Screen;

namespace {
// Not owned. While it is null the bell is silent and a key read gives 27.
ConsoleBackEnd* BackEnd = nullptr;
// Second half of an extended key, 0 to 255, or -1 when none is waiting.
int PendingScanCode = -1;
std::string RowBuffer;

Cell& CellAt(int column, int row) { return Screen.Cells[row - 1][column - 1]; }

void ScrollWindowUp() {
  // Runs from the top down so that each row is copied before it is overwritten.
  for (int row = Screen.Y1; row < Screen.Y2; ++row)
    for (int column = Screen.X1; column <= Screen.X2; ++column)
      CellAt(column, row) = CellAt(column, row + 1);
  for (int column = Screen.X1; column <= Screen.X2; ++column)
    CellAt(column, Screen.Y2) = Cell{' ', Screen.Attr};
}

void LineFeed() {
  if (Screen.CursorY < Screen.Y2)
    ++Screen.CursorY;
  else
    ScrollWindowUp();
}

// Puts ch in the cursor's cell and moves on, wrapping at the window's right
// edge and scrolling at its foot.
void PutGlyph(std::uint8_t ch) {
  CellAt(Screen.CursorX, Screen.CursorY) = Cell{ch, Screen.Attr};
  // Wrapping happens as soon as the last column is filled, so a NewLine after an exactly full row
  // leaves a blank row.
  if (++Screen.CursorX > Screen.X2) {
    Screen.CursorX = Screen.X1;
    LineFeed();
  }
}

void PutChar(std::uint8_t ch) {
  switch (ch) {
    case 7:
      if (BackEnd) BackEnd->Bell();
      return;
    case 8:
      if (Screen.CursorX > Screen.X1) --Screen.CursorX;
      return;
    case 10:
      LineFeed();
      return;
    case 13:
      Screen.CursorX = Screen.X1;
      return;
    default:
      PutGlyph(ch);
  }
}
}  // namespace

void UseConsoleBackEnd(ConsoleBackEnd* backEnd) {
  BackEnd = backEnd;
  // A scan code left from the previous back end must not be read as a key of the new one.
  PendingScanCode = -1;
}

ConsoleBackEnd* CurrentBackEnd() { return BackEnd; }

void ResetConsole() {
  Screen = ConsoleScreen{};
  PendingScanCode = -1;
}

void SetWindow(int x1, int y1, int x2, int y2) {
  // An impossible window is ignored, leaving the old window and cursor in force.
  if (x1 < 1 || y1 < 1 || x2 > ScreenColumns || y2 > ScreenRows || x1 > x2 || y1 > y2) return;
  Screen.X1 = x1;
  Screen.Y1 = y1;
  Screen.X2 = x2;
  Screen.Y2 = y2;
  Screen.CursorX = x1;
  Screen.CursorY = y1;
}

void ClearWindow() {
  for (int row = Screen.Y1; row <= Screen.Y2; ++row)
    for (int column = Screen.X1; column <= Screen.X2; ++column)
      CellAt(column, row) = Cell{' ', Screen.Attr};
  Screen.CursorX = Screen.X1;
  Screen.CursorY = Screen.Y1;
}

void ClearToEol() {
  for (int column = Screen.CursorX; column <= Screen.X2; ++column)
    CellAt(column, Screen.CursorY) = Cell{' ', Screen.Attr};
}

void GotoCell(int column, int row) {
  // In a window starting at screen column 5, column 3 is screen column 7.
  int x = Screen.X1 + column - 1, y = Screen.Y1 + row - 1;
  if (column < 1 || row < 1 || x > Screen.X2 || y > Screen.Y2) return;
  Screen.CursorX = x;
  Screen.CursorY = y;
}

int CursorColumn() { return Screen.CursorX - Screen.X1 + 1; }
int CursorRow() { return Screen.CursorY - Screen.Y1 + 1; }

void SetWhite() { Screen.Attr = AttrWhite; }
void HighIntensity() { Screen.Attr = AttrWhite; }
void LowIntensity() { Screen.Attr = AttrGrey; }
void NormalAttribute() { Screen.Attr = AttrGrey; }

void WriteText(std::string_view text) {
  for (char ch : text) PutChar(static_cast<std::uint8_t>(ch));
}

void WriteWrappedGlyphs(std::string_view text) {
  // Bypasses PutChar, so codes such as 7 or 13 are stored as characters instead of acted on.
  for (char ch : text) PutGlyph(static_cast<std::uint8_t>(ch));
}

void WriteGlyphs(std::string_view text) {
  for (char ch : text) {
    CellAt(Screen.CursorX, Screen.CursorY) = Cell{static_cast<std::uint8_t>(ch), Screen.Attr};
    // Text beyond the right edge is dropped: with 5 columns left, 8 characters store 5 and the
    // cursor stays on the last column, without a wrap or scroll.
    if (Screen.CursorX == Screen.X2) return;
    ++Screen.CursorX;
  }
}

void WriteChar(char ch) { PutChar(static_cast<std::uint8_t>(ch)); }
void WriteInt(long value, int width) { WriteText(FormatInt(value, width)); }
void WriteReal(double value, int width, int decimals) {
  WriteText(FormatReal(value, width, decimals));
}

void NewLine() {
  PutChar(13);
  PutChar(10);
}

std::uint8_t ReadRawKey() {
  // Comes first so that an extended key's two halves arrive in order: ExtendedKey + 72 gives 0,
  // then 72 on the next call.
  if (PendingScanCode >= 0) {
    auto scan = static_cast<std::uint8_t>(PendingScanCode);
    PendingScanCode = -1;
    return scan;
  }
  int key = BackEnd ? BackEnd->ReadKey() : 27;
  if (key >= ExtendedKey) {
    PendingScanCode = (key - ExtendedKey) & 0xFF;
    return 0;
  }
  return static_cast<std::uint8_t>(key);
}

// The view points into a shared buffer that the next call overwrites. The row is counted on the
// screen, not in the window.
std::string_view ScreenRowText(int row) {
  RowBuffer.assign(ScreenColumns, ' ');
  for (int column = 1; column <= ScreenColumns; ++column)
    RowBuffer[column - 1] = static_cast<char>(CellAt(column, row).Ch);
  return RowBuffer;
}
