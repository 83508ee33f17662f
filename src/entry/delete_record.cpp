// The Delete command: one player, course or game, chosen by the number its
// list window shows, removed after a confirmation. The three deletions are
// one procedure over a description of their list.
#include "entry/delete_record.h"

#include <memory>
#include <string>

#include "shell/console/console.h"
#include "shell/console/format.h"
#include "shell/keyboard.h"
#include "shell/prompts.h"
#include "store/files/journal.h"
#include "store/lists/lists.h"
#include "store/lists/ring.h"
#include "windows/list_windows.h"

namespace {
constexpr std::size_t GameNameWidth = 20;

// Everything in which the three deletions differ.
template <typename Rec>
struct DeleteTarget {
  char ListLetter;   // 'P', 'C', 'G', as the journal names the list
  const char* Noun;  // "Player", "Course", "Game"
  Rec& List;
  std::int16_t& Count;
  ListWindow<Rec>& Window;
  bool& Changed;
  std::string (*Confirmation)(const Rec&);  // the text ConfirmEntry shows
  void (*AlsoChange)(const Rec&);           // other records it changes, or nullptr
};

// Asks for a number until it names a record; false on Esc.
bool AskPosition(const std::string& noun, std::int16_t count, std::int16_t& pos) {
  for (;;) {
    WriteText(noun + " (number):  ");
    Name12 text;
    if (!EditLine(text)) return false;
    std::int32_t n = 0;
    bool valid = false;
    ParseNumber(NameText(text), n, valid);
    if (!valid) {
      Beep();
      continue;
    }
    if (n < 1 || n > count) {
      ShowMessage(noun + " number out of range.");
      continue;
    }
    pos = static_cast<std::int16_t>(n);
    return true;
  }
}

template <typename Rec>
void RemoveAt(const DeleteTarget<Rec>& target, std::int16_t pos) {
  Rec* rec = RecordAt(target.List, pos);
  // The list, its count, its flag, the other records the deletion changes
  // and the journal change together, before the redraw asks for memory that
  // may not be there. The record is released on the way out, also when the
  // redraw finds none.
  if (target.AlsoChange) target.AlsoChange(*rec);
  Unlink(rec);
  const std::unique_ptr<Rec> unlinked(rec);
  --target.Count;
  target.Changed = true;
  JournalChange(DeletedEntry(target.ListLetter, pos));
  WindowAfterDelete(target.Window, pos, rec);
}

template <typename Rec>
void DeleteFrom(const DeleteTarget<Rec>& target) {
  std::string noun = target.Noun;
  if (target.Count == 0) {
    ShowMessage(noun + " list is empty");
    return;
  }
  for (;;) {
    std::int16_t pos = 0;
    if (!AskPosition(noun, target.Count, pos)) return;
    Rec* rec = RecordAt(target.List, pos);
    ConfirmOutcome outcome = ConfirmEntry(target.Confirmation(*rec));
    if (outcome == ConfirmOutcome::Cancel) return;
    if (outcome == ConfirmOutcome::ReEnter) continue;
    RemoveAt(target, pos);
    return;
  }
}

std::string PlayerConfirmation(const PlayerRec& player) {
  return "Delete " + PlayerFullName(player.FirstName, player.LastName);
}

std::string CourseConfirmation(const CourseRec& course) {
  return "Delete " + std::string(NameText(course.Name));
}

std::string GameConfirmation(const GameRec& game) {
  return "Delete   " + FormatDate(game.Month, game.Day, game.Year) + "  " +
         PlayerFullName(game.FirstName, game.LastName).substr(0, GameNameWidth) + "  " +
         std::string(NameText(game.CourseName));
}

// The player's later games were worked out with the deleted game's
// differential among theirs, and their places among the player's games
// move up one. They go back to not worked out, as games just entered, so
// they show so and the next Update handicaps of the player works them out
// again from the deleted game's place, with the differentials still listed.
// The redraw that follows a deletion shows them, since they come after it.
void ForgetLaterHandicaps(const GameRec& deleted) {
  for (GameRec* game = deleted.Next; game != &GameList; game = game->Next)
    if (NamesIdentical(game->LastName, deleted.LastName) &&
        NamesIdentical(game->FirstName, deleted.FirstName))
      MarkNotComputed(*game);
}

DeleteTarget<PlayerRec> PlayerTarget() {
  return {'P', "Player", PlayerList, PlayerCount, PlayerWindow, PlayersChanged, PlayerConfirmation,
          nullptr};
}

DeleteTarget<CourseRec> CourseTarget() {
  return {'C', "Course", CourseList, CourseCount, CourseWindow, CoursesChanged, CourseConfirmation,
          nullptr};
}

DeleteTarget<GameRec> GameTarget() {
  return {'G', "Game", GameList, GameCount, GameWindow, GamesChanged, GameConfirmation,
          ForgetLaterHandicaps};
}

template <typename Rec>
bool RemoveIfInRange(const DeleteTarget<Rec>& target, std::int32_t pos) {
  if (pos < 1 || pos > target.Count) return false;
  RemoveAt(target, static_cast<std::int16_t>(pos));
  return true;
}
}  // namespace

void DeleteCommand() {
  WriteText("Delete player, course, game, or none (P/C/G/N):  ");
  char answer = AskKey("PCGN");
  static const char* const Echo[] = {"Player", "Course", "Game", "None"};
  if (answer != Esc) WriteText(Echo[std::string_view("PCGN").find(answer)]);
  NewLine();
  if (answer == 'P') DeletePlayer();
  if (answer == 'C') DeleteCourse();
  if (answer == 'G') DeleteGame();
}

void DeletePlayer() { DeleteFrom(PlayerTarget()); }
void DeleteCourse() { DeleteFrom(CourseTarget()); }
void DeleteGame() { DeleteFrom(GameTarget()); }

bool DeleteRecordAt(char list, std::int32_t pos) {
  if (list == 'P') return RemoveIfInRange(PlayerTarget(), pos);
  if (list == 'C') return RemoveIfInRange(CourseTarget(), pos);
  if (list == 'G') return RemoveIfInRange(GameTarget(), pos);
  return false;
}
