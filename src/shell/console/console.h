// The console: the program's own 80x25 screen of cells, with text windows,
// a cursor and two intensities. This screen is the truth; a back end shows it
// on a terminal (shell/terminal) or reads keys from a queue in tests
// (shell/queued_keys). Positions are 1-based, column then row.
#pragma once

#include <cstdint>
#include <string_view>

inline constexpr int ScreenColumns = 80;
inline constexpr int ScreenRows = 25;

// Attributes are the foreground colour: white for high intensity, light grey
// for low intensity.
inline constexpr std::uint8_t AttrWhite = 15;
inline constexpr std::uint8_t AttrGrey = 7;

struct Cell {
  std::uint8_t Ch = ' ';  // a code page 437 byte
  std::uint8_t Attr = AttrGrey;
};

struct ConsoleScreen {
  Cell Cells[ScreenRows][ScreenColumns];
  int X1 = 1, Y1 = 1, X2 = ScreenColumns, Y2 = ScreenRows;  // current window
  int CursorX = 1, CursorY = 1;                            // absolute
  std::uint8_t Attr = AttrGrey;
};

// Written only through the operations below; back ends and tests read it.
extern ConsoleScreen Screen;

// Keys from a back end: 0-255 for a character, ExtendedKey + scan code for
// an extended key (cursor and function keys).
inline constexpr int ExtendedKey = 0x100;
inline constexpr int ScanHome = 71, ScanUp = 72, ScanPgUp = 73, ScanLeft = 75, ScanRight = 77,
                     ScanEnd = 79, ScanDown = 80, ScanPgDn = 81, ScanF1 = 59;
// A key sequence the terminal does not know: arrives as one extended key
// whose scan code the program does not act on.
inline constexpr int ScanUnknown = 0xFF;

// The one polymorphic piece: where keys come from and where the bell goes.
struct ConsoleBackEnd {
  virtual ~ConsoleBackEnd() = default;
  // Waits for one key; a terminal back end shows the screen first.
  virtual int ReadKey() = 0;
  virtual void Bell() = 0;
  // Leaves the terminal as it was found (also after a run-time error stop).
  virtual void Shutdown() {}
};

void UseConsoleBackEnd(ConsoleBackEnd* backEnd);
ConsoleBackEnd* CurrentBackEnd();

// Blank screen, whole-screen window, cursor at (1,1), low intensity.
void ResetConsole();

void SetWindow(int x1, int y1, int x2, int y2);
void ClearWindow();
void ClearToEol();
void GotoCell(int column, int row);
int CursorColumn();
int CursorRow();
void SetWhite();
void HighIntensity();
void LowIntensity();
void NormalAttribute();

// Writes at the cursor in the current attribute, wrapping at the window's
// right edge and scrolling at its foot. 7 rings the bell, 8 moves one column
// left, 13 goes to column 1 and 10 one row down.
void WriteText(std::string_view text);
// Writes a record's text (a name, a list row) as it stands: every byte shows
// as its code page 437 picture, control bytes too, and nothing rings or
// moves the cursor. The text ends at the window's right edge: bytes beyond
// it are dropped, and a text that fills the last column leaves the cursor
// there, so nothing wraps or scrolls.
void WriteGlyphs(std::string_view text);
// The same pictures for a question that holds names: it wraps at the
// window's right edge and scrolls at its foot, as WriteText does.
void WriteWrappedGlyphs(std::string_view text);
void WriteChar(char ch);
void WriteInt(long value, int width);
void WriteReal(double value, int width, int decimals);
void NewLine();

// One key with no echo. An extended key arrives as 0, and the next call
// returns its scan code.
std::uint8_t ReadRawKey();

// The text of one screen row (1-based), 80 characters, as code page 437 bytes.
std::string_view ScreenRowText(int row);
