// Row formats, redraws and the insert and delete rules of the list windows.
#include "windows/list_windows.h"

#include "shell/console/console.h"
#include "shell/console/format.h"
#include "shell/layout.h"
#include "store/lists/lists.h"

ListWindow<PlayerRec> PlayerWindow;
ListWindow<CourseRec> CourseWindow;
ListWindow<GameRec> GameWindow;
std::int16_t ActiveWindow = 0;

namespace {
template <typename Rec>
void ResetWindow(ListWindow<Rec>& window, Rec& sentinel) {
  window = ListWindow<Rec>{};
  window.Top = &sentinel;
}

constexpr int PlayerRowWidth = 25;
static_assert(PlayerRowWidth <= PlayerPaneWidth);

// A row longer than its pane (a five-digit number, a rating or differential
// far out of the usual range) keeps its first columns.
std::string CutToPane(std::string row, int width) {
  if (static_cast<int>(row.size()) > width) row.resize(static_cast<std::size_t>(width));
  return row;
}
constexpr int PlayerPaneRows = 6;

std::string HandicapColumn(const GameRec& game) {
  switch (game.HcpStatus) {
    case HcpNotComputed: return "      ";
    case HcpTooFewGames: return "    - ";
    case HcpFromFewer: return FormatInt(game.Handicap, 5) + "*";
    case HcpFromTwenty: return FormatInt(game.Handicap, 5) + " ";
    default: return "";
  }
}

// The geometry of one list window: its height, its first screen window and
// how many of its rows fit in one screen window (the player list continues
// in the next screen window after six rows).
struct Geometry {
  int Height;
  int Pane;
  int PaneRows;
  int PaneWidth;
};

// A row with blanks up to its pane's edge, so a redraw also clears what a
// longer row left there before.
std::string ToPaneEdge(std::string row, int width) {
  if (static_cast<int>(row.size()) < width) row.resize(static_cast<std::size_t>(width), ' ');
  return row;
}

template <typename Rec, typename RowText>
void DrawListWindow(ListWindow<Rec>& window, Rec& sentinel, Geometry geometry, RowText rowText,
                    const std::string& filler) {
  DrawOutsidePrompt([&] {
    SelectWindow(geometry.Pane);
    int pos = window.FirstPos;
    Rec* rec = window.Top;
    window.LastPos = 0;
    for (int row = 1; row <= geometry.Height; ++row) {
      if (rec != &sentinel) {
        // Names as loaded: their bytes show as pictures.
        WriteGlyphs(ToPaneEdge(rowText(pos, *rec), geometry.PaneWidth));
        window.LastPos = static_cast<std::int16_t>(pos);
        ++pos;
        rec = rec->Next;
      } else {
        WriteGlyphs(ToPaneEdge(filler, geometry.PaneWidth));
      }
      // A line end after a screen window's last row would scroll it.
      if (row % geometry.PaneRows != 0)
        NewLine();
      else if (row < geometry.Height)
        SelectWindow(geometry.Pane + 1);
    }
  });
}

template <typename Rec, typename Redraw>
void AfterInsert(ListWindow<Rec>& window, std::int16_t pos, int height, Redraw redraw) {
  if (pos == window.FirstPos) {
    window.Top = window.Top->Prev;  // the new record stands just before the old top
  } else if (pos < window.FirstPos) {
    ++window.FirstPos;
  } else if (pos == window.FirstPos + height) {
    ++window.FirstPos;
    window.Top = window.Top->Next;
  }
  if (pos <= window.LastPos + 1) redraw(window);
}

template <typename Rec, typename Redraw>
void AfterDelete(ListWindow<Rec>& window, std::int16_t pos, Rec* removed, Redraw redraw) {
  if (pos == window.FirstPos)
    window.Top = removed->Next;
  else if (pos < window.FirstPos)
    --window.FirstPos;
  if (pos <= window.LastPos) redraw(window);
}

const Geometry PlayerGeometry{PlayerWindowHeight, PlayerPaneLeft, PlayerPaneRows, PlayerPaneWidth};
const Geometry CourseGeometry{CourseWindowHeight, CoursePane, CourseWindowHeight, CoursePaneWidth};
const Geometry GameGeometry{GameWindowHeight, GamePane, GameWindowHeight, GamePaneWidth};
}  // namespace

std::string PlayerRow(int pos, const PlayerRec& player) {
  return FitRight(FormatInt(pos, 3) + ". " + PlayerFullName(player.FirstName, player.LastName),
                  PlayerRowWidth);
}

std::string CourseRow(int pos, const CourseRec& course) {
  std::string_view name = NameText(course.Name);
  return CutToPane(FormatInt(pos, 3) + ". " + std::string(name) +
                       FormatReal(Real48ToDouble(course.Rating), 17 - static_cast<int>(name.size()), 1),
                   CoursePaneWidth);
}

std::string GameRow(int pos, const GameRec& game) {
  return CutToPane(FormatInt(pos, 4) + ". " + GameLineText(game), GamePaneWidth);
}

std::string GameLineText(const GameRec& game) {
  std::string player = PlayerFullName(game.FirstName, game.LastName).substr(0, 17);
  return FormatDate(game.Month, game.Day, game.Year) + "   " + FitRight(player, 20) + FitRight(NameText(game.CourseName), 12) +
         FormatInt(game.Score, 4) + "    " + FormatReal(Real48ToDouble(game.Differential), 5, 1) +
         "  " + HandicapColumn(game) + "    ";
}

void WriteGameLine(const TextStream& stream, const GameRec& game) {
  stream.Write(GameLineText(game));
}

void DrawPlayerWindow(ListWindow<PlayerRec>& window) {
  DrawListWindow(window, PlayerList, PlayerGeometry, PlayerRow, " " + std::string(24, '.'));
}

void DrawCourseWindow(ListWindow<CourseRec>& window) {
  DrawListWindow(window, CourseList, CourseGeometry, CourseRow, " " + std::string(21, '.'));
}

void DrawGameWindow(ListWindow<GameRec>& window) {
  DrawListWindow(window, GameList, GameGeometry, GameRow, " " + std::string(75, '.'));
}

void WindowAfterInsert(ListWindow<PlayerRec>& window, std::int16_t pos) {
  AfterInsert(window, pos, PlayerWindowHeight, DrawPlayerWindow);
}
void WindowAfterInsert(ListWindow<CourseRec>& window, std::int16_t pos) {
  AfterInsert(window, pos, CourseWindowHeight, DrawCourseWindow);
}
void WindowAfterInsert(ListWindow<GameRec>& window, std::int16_t pos) {
  AfterInsert(window, pos, GameWindowHeight, DrawGameWindow);
}

void WindowAfterDelete(ListWindow<PlayerRec>& window, std::int16_t pos, PlayerRec* removed) {
  AfterDelete(window, pos, removed, DrawPlayerWindow);
}
void WindowAfterDelete(ListWindow<CourseRec>& window, std::int16_t pos, CourseRec* removed) {
  AfterDelete(window, pos, removed, DrawCourseWindow);
}
void WindowAfterDelete(ListWindow<GameRec>& window, std::int16_t pos, GameRec* removed) {
  AfterDelete(window, pos, removed, DrawGameWindow);
}

void ResetWindows() {
  ResetWindow(PlayerWindow, PlayerList);
  ResetWindow(CourseWindow, CourseList);
  ResetWindow(GameWindow, GameList);
  ActiveWindow = 0;
}
