// Building the export tables.
#include "exchange/export_tables.h"

#include "exchange/csv_out.h"
#include "exchange/field_text.h"
#include "exchange/handicap_table.h"
#include "exchange/name_text.h"
#include "store/lists/lists.h"

namespace {
std::string PlayersCsv() {
  std::string out;
  AppendCsvRow(out, {column::FirstName, column::LastName});
  // The list is a ring whose head, PlayerList, stands for no player: the walk starts after it and
  // ends on reaching it again, so an empty list gives the header row alone.
  for (PlayerRec* p = PlayerList.Next; p != &PlayerList; p = p->Next)
    AppendCsvRow(out, {NameToUtf8(p->FirstName), NameToUtf8(p->LastName)});
  return out;
}

std::string CoursesCsv() {
  std::string out;
  AppendCsvRow(out, {column::Name, column::Rating});
  // RatingField rather than OneDecimal, because an import reads this column back: a rating of
  // 72.35 has to keep its second decimal.
  for (CourseRec* c = CourseList.Next; c != &CourseList; c = c->Next)
    AppendCsvRow(out, {NameToUtf8(c->Name), RatingField(c->Rating)});
  return out;
}

std::string GamesCsv() {
  std::string out;
  // An estimate, 80 bytes a game and 100 for the header: 1000 games reserve 80100 bytes. Longer
  // rows only make the string grow.
  out.reserve(static_cast<std::size_t>(GameCount) * 80 + 100);
  AppendCsvRow(out, {column::Date, column::FirstName, column::LastName, column::Course,
                     column::Score, column::Differential, column::Handicap,
                     column::HandicapStatus});
  for (GameRec* g = GameList.Next; g != &GameList; g = g->Next)
    AppendCsvRow(out, {IsoDate(g->Month, g->Day, g->Year), NameToUtf8(g->FirstName),
                       NameToUtf8(g->LastName), NameToUtf8(g->CourseName),
                       std::to_string(g->Score), OneDecimal(g->Differential),
                       HandicapField(*g), StatusWord(g->HcpStatus)});
  return out;
}

// Whether the player's latest game is worked out: empty without games.
std::string_view WorkedOutField(const Standing& standing) {
  if (standing.Latest == nullptr) return "";
  return LatestWaits(standing) ? "no" : "yes";
}

std::string HandicapsCsv() {
  std::string out;
  AppendCsvRow(out, {column::FirstName, column::LastName, column::Handicap,
                     column::HandicapStatus, column::Games, column::LatestGame,
                     column::LatestWorkedOut});
  for (const Standing& s : Standings()) {
    // Null until a game of the player is worked out. Handicap and date can come from different
    // games: with one worked out at 14 from fewer than 20 and a newer one waiting, the row ends
    // 14, from_fewer_than_20, 2, the newer game's date, no.
    const GameRec* computed = s.LatestComputed;
    AppendCsvRow(out, {NameToUtf8(s.Player->FirstName), NameToUtf8(s.Player->LastName),
                       computed ? HandicapField(*computed) : "",
                       StatusWord(computed ? computed->HcpStatus : HcpNotComputed),
                       std::to_string(s.Games), LatestGameDate(s), WorkedOutField(s)});
  }
  return out;
}
}  // namespace

std::string ExportCsv(ExchangeKind kind) {
  switch (kind) {
    case ExchangeKind::Players: return PlayersCsv();
    case ExchangeKind::Courses: return CoursesCsv();
    case ExchangeKind::Games: return GamesCsv();
    case ExchangeKind::Handicaps: return HandicapsCsv();
  }
  // Reached only by a value outside the enumerators.
  return "";
}
