// Building the export tables.
#include "exchange/export_tables.h"

#include <unordered_map>
#include <vector>

#include "exchange/csv_out.h"
#include "exchange/field_text.h"
#include "exchange/name_text.h"
#include "shell/console/format.h"
#include "store/lists/lists.h"
#include "store/lists/records_by_names.h"

namespace {
// Turns the lists in memory into export text, returned whole as one string. The players, courses
// and games tables each walk their own list once, a row per record. Both handicap tables rest on a
// summary per player, gathered from one walk of the games, and differ only in layout: CSV fields
// or padded columns. The lists are only read, so they must be loaded before a table is asked for.
std::string PlayersCsv() {
  std::string out;
  AppendCsvRow(out, {column::FirstName, column::LastName});
  // The list is a ring closed by PlayerList itself, so coming back to it ends the walk; an empty
  // list leaves just the header row.
  for (PlayerRec* p = PlayerList.Next; p != &PlayerList; p = p->Next)
    AppendCsvRow(out, {NameToUtf8(p->FirstName), NameToUtf8(p->LastName)});
  return out;
}

std::string CoursesCsv() {
  std::string out;
  AppendCsvRow(out, {column::Name, column::Rating});
  // The row holds views of strings made within this statement; they live until it ends, after
  // AppendCsvRow has copied them into out.
  for (CourseRec* c = CourseList.Next; c != &CourseList; c = c->Next)
    AppendCsvRow(out, {NameToUtf8(c->Name), RatingField(c->Rating)});
  return out;
}

std::string GamesCsv() {
  std::string out;
  // Room for about 80 bytes a game plus the header, to spare regrowth; longer rows still fit,
  // since the string grows as needed.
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

// One player's games: how many, the latest, the latest worked out.
struct Standing {
  const PlayerRec* Player = nullptr;
  int Games = 0;
  const GameRec* Latest = nullptr;
  // Null while no game has been worked out; may be an older game than Latest.
  const GameRec* LatestComputed = nullptr;
};

// Every player's standing in list order, from one walk of the games (a game
// is the player's by exact name equality, as GameOfPlayer has it).
std::vector<Standing> Standings() {
  std::vector<Standing> standings;
  standings.reserve(static_cast<std::size_t>(PlayerCount));
  std::unordered_map<const PlayerRec*, std::size_t, RecordsByNames, RecordsByNames> byName;
  byName.reserve(static_cast<std::size_t>(PlayerCount));
  for (PlayerRec* p = PlayerList.Next; p != &PlayerList; p = p->Next) {
    // The index is taken before the push, so it names the entry added next. Of players with equal
    // names the first keeps the key and gets the games; a later one still has a row, with 0 games.
    byName.emplace(p, standings.size());
    standings.push_back({p});
  }
  for (GameRec* g = GameList.Next; g != &GameList; g = g->Next) {
    auto found = byName.find(KeyOf(g->FirstName, g->LastName));
    // A game whose names match no player counts for nobody here, though the games table still
    // lists it.
    if (found == byName.end()) continue;
    Standing& standing = standings[found->second];
    ++standing.Games;
    // Latest means last in list order; no dates are compared. With three games of which only the
    // third is not computed, Games is 3, Latest the third and LatestComputed the second.
    standing.Latest = g;
    if (g->HcpStatus != HcpNotComputed) standing.LatestComputed = g;
  }
  return standings;
}

std::string LatestDate(const Standing& standing) {
  const GameRec* g = standing.Latest;
  return g == nullptr ? "" : IsoDate(g->Month, g->Day, g->Year);
}

std::string HandicapsCsv() {
  std::string out;
  AppendCsvRow(out, {column::FirstName, column::LastName, column::Handicap,
                     column::HandicapStatus, column::Games, column::LatestGame});
  for (const Standing& s : Standings()) {
    const GameRec* computed = s.LatestComputed;
    AppendCsvRow(out, {NameToUtf8(s.Player->FirstName), NameToUtf8(s.Player->LastName),
                       computed ? HandicapField(*computed) : "",
                       StatusWord(computed ? computed->HcpStatus : HcpNotComputed),
                       std::to_string(s.Games), LatestDate(s)});
  }
  return out;
}

// Characters, not bytes, so that a name in UTF-8 lines up.
std::string PadUtf8(const std::string& text, std::size_t width) {
  std::size_t characters = 0;
  // Bytes of the form 10xxxxxx continue a character and are not counted: "é" is C3 A9, two bytes
  // but one character.
  for (char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return characters >= width ? text : text + std::string(width - characters, ' ');
}

// The screen's H'cap column: the number and its mark.
std::string HandicapCell(const GameRec* computed) {
  // Every fixed cell is six columns wide, five for the number and one for the mark, so the columns
  // after it stay in line.
  if (computed == nullptr) return "      ";
  switch (computed->HcpStatus) {
    case HcpTooFewGames: return "    - ";
    case HcpFromFewer: return FormatInt(computed->Handicap, 5) + "*";
    case HcpFromTwenty: return FormatInt(computed->Handicap, 5) + " ";
    default: return "    ? ";
  }
}

constexpr std::size_t PlayerWidth = 25;  // two 12-character names and a blank
}  // namespace

std::string ExportCsv(ExchangeKind kind) {
  switch (kind) {
    case ExchangeKind::Players: return PlayersCsv();
    case ExchangeKind::Courses: return CoursesCsv();
    case ExchangeKind::Games: return GamesCsv();
    case ExchangeKind::Handicaps: return HandicapsCsv();
  }
  return "";
}

std::string HandicapsText() {
  std::string out = PadUtf8("Player", PlayerWidth) + "  H'cap  Games  Latest game\n";
  out += std::string(PlayerWidth, '-') + "  -----  -----  -----------\n";
  for (const Standing& s : Standings()) {
    // A blank and the six-column cell fill the seven columns of "  H'cap", a blank and a width of
    // 6 those of "  Games". Without games the date is empty, and the blanks left at the end are
    // cut.
    std::string line = PadUtf8(Cp437ToUtf8(PlayerFullName(s.Player->FirstName, s.Player->LastName)),
                               PlayerWidth) +
                       " " + HandicapCell(s.LatestComputed) + " " + FormatInt(s.Games, 6) + "  " +
                       LatestDate(s);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
  out += "\nH'cap: the handicap after the player's latest game worked out by Update\n"
         "handicaps. * from fewer than 20 games, - too few games for a handicap, no\n"
         "mark from the latest 20 games; empty when none was worked out yet.\n";
  return out;
}
