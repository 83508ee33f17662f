// The New game dialogue: date, player, course and score, the differential,
// the confirmation, and the last entry kept in the sentinels for repeats.
#include "entry/add_game.h"

#include <memory>
#include <string>

#include "entry/choose.h"
#include "entry/enter_date.h"
#include "entry/room.h"
#include "shell/console/console.h"
#include "shell/console/format.h"
#include "shell/keyboard.h"
#include "shell/prompts.h"
#include "store/files/journal.h"
#include "store/lists/lists.h"
#include "windows/list_windows.h"

namespace {
constexpr int PlayerColumn = 16, CourseColumn = 40, ScoreColumn = 54;

enum class Answer { Accept, Cancel, ReEnter };

bool ReadScore(GameRec& game) {
  for (;;) {
    WriteText("Score:  ");
    std::int16_t value = 0;
    bool valid = false;
    if (!ReadNumber(value, valid)) return false;
    game.Score = value == 0 ? GameList.Score : value;
    if (valid) return true;
  }
}

void WriteValuesRow(const GameRec& game) {
  WriteText(FormatDate(game.Month, game.Day, game.Year));
  GotoCell(PlayerColumn, CursorRow());
  WriteGlyphs(PlayerFullName(game.FirstName, game.LastName));
  GotoCell(CourseColumn, CursorRow());
  WriteGlyphs(NameText(game.CourseName));
  GotoCell(ScoreColumn, CursorRow());
  WriteText(FormatInt(game.Score, 0));
  NewLine();
}

// Shows the entry and asks; a wrong key writes the values row again.
Answer ConfirmGame(const GameRec& game) {
  WriteText(" Date");
  GotoCell(PlayerColumn, CursorRow());
  WriteText("Player");
  GotoCell(CourseColumn, CursorRow());
  WriteText("Course");
  GotoCell(ScoreColumn, CursorRow());
  WriteText("Score");
  NewLine();
  char key = 0;
  do {
    WriteValuesRow(game);
    key = AskOnce("Is this correct (Y/N)?  ", "YN");
  } while (key == 0);
  if (key == Esc) return Answer::Cancel;
  if (key == 'Y') return Answer::Accept;
  key = AskUntilAnswered("Cancel or re-enter (C/R)?  ", "CR");
  return key == 'R' ? Answer::ReEnter : Answer::Cancel;
}

// Date, player, course and score into game; false on Esc.
bool EnterGame(GameRec& game, CourseRec*& course) {
  MarkNotComputed(game);
  DateRec date{game.Month, game.Day, game.Year};
  bool entered = EnterDate(date);
  game.Month = date.Month;
  game.Day = date.Day;
  game.Year = date.Year;
  return entered && ChoosePlayer(game) && ChooseCourse(game, course) && ReadScore(game);
}

void RememberLastEntry(const GameRec& game, const Real48& courseRating) {
  GameList.Month = game.Month;
  GameList.Day = game.Day;
  GameList.Year = game.Year;
  GameList.Score = game.Score;
  PlayerList.FirstName = game.FirstName;
  PlayerList.LastName = game.LastName;
  CourseList.Name = game.CourseName;
  CourseList.Rating = courseRating;
}
}  // namespace

Real48 GameDifferential(std::int16_t score, Real48 rating) {
  // Any score minus any rating fits: the rating's magnitude is within
  // Real48's range, and a 16-bit score is far below its last place there.
  return DoubleToReal48(score - Real48ToDouble(rating));
}

void AddGame() {
  if (!RoomForOneMore<GameRec>(GameCount, "Unable to add game -- insufficienct memory"))
    return;
  if (PlayerCount == 0) {
    ShowMessage("Player list is empty");
    return;
  }
  if (CourseCount == 0) {
    ShowMessage("Course list is empty");
    return;
  }
  if (RepeatAvailable) {
    WriteText("To repeat value from last entry type ");
    HighIntensity();
    WriteText(RepeatMark);
    NewLine();
    LowIntensity();
  }
  // Released on every way out but the accepted one.
  auto game = std::make_unique<GameRec>();
  CourseRec* course = nullptr;
  Answer answer = Answer::ReEnter;
  while (answer == Answer::ReEnter) {
    if (!EnterGame(*game, course)) return;
    game->Differential = GameDifferential(game->Score, course->Rating);
    answer = ConfirmGame(*game);
  }
  if (answer == Answer::Cancel) return;
  LinkNewGame(game.release(), course->Rating);
}

void LinkNewGame(GameRec* rec, const Real48& courseRating) {
  GamesChanged = true;
  RepeatAvailable = true;
  std::int16_t pos = 0;
  InsertGame(rec, pos);
  RememberLastEntry(*rec, courseRating);
  ++GameCount;
  WindowAfterInsert(GameWindow, pos);
  JournalChange(GameAddedEntry(*rec, courseRating));
}
