// The handicap table's figures, lines and pages.
#include "exchange/handicap_table.h"

#include <unordered_map>

#include "exchange/field_text.h"
#include "exchange/name_text.h"
#include "shell/console/format.h"
#include "shell/printer/printer.h"
#include "store/lists/lists.h"
#include "store/lists/records_by_names.h"

namespace {
// Characters, not bytes, so that a name in UTF-8 lines up.
std::string PadUtf8(const std::string& text, std::size_t width) {
  std::size_t characters = 0;
  // Bytes of the form 10xxxxxx continue a character and are not counted: "José" is five bytes but
  // four characters, so a width of 25 adds 21 blanks.
  for (char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  // Text already wide enough comes back uncut; the test also keeps the unsigned subtraction from
  // wrapping.
  return characters >= width ? text : text + std::string(width - characters, ' ');
}

// The screen's H'cap column: the number and its mark.
std::string HandicapCell(const GameRec* computed) {
  // Each cell is six characters, five for the number and one for the mark, so that the columns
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
constexpr const char* WaitsMark = "not worked out yet";

std::string PlayerLine(const Standing& s) {
  // The widths must match the heading in MakeHandicapTable: the date starts after 25+1+6+1+6+2 =
  // 41 characters here and 25+2+5+2+5+2 = 41 there.
  std::string line =
      PadUtf8(Cp437ToUtf8(PlayerFullName(s.Player->FirstName, s.Player->LastName)), PlayerWidth) +
      " " + HandicapCell(s.LatestComputed) + " " + FormatInt(s.Games, 6) + "  " + LatestGameDate(s);
  if (LatestWaits(s)) line += std::string("  ") + WaitsMark;
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}
}  // namespace

std::vector<Standing> Standings() {
  std::vector<Standing> standings;
  standings.reserve(static_cast<std::size_t>(PlayerCount));
  std::unordered_map<const PlayerRec*, std::size_t, RecordsByNames, RecordsByNames> byName;
  byName.reserve(static_cast<std::size_t>(PlayerCount));
  for (PlayerRec* p = PlayerList.Next; p != &PlayerList; p = p->Next) {
    // The index is taken before push_back, so it is the place the player is about to get. emplace
    // keeps the first of two players with equal names; the second still has a row, without games.
    byName.emplace(p, standings.size());
    standings.push_back({p});
  }
  // Dates are not compared: the last matching game in list order becomes Latest, so the result
  // rests on the order of GameList.
  for (GameRec* g = GameList.Next; g != &GameList; g = g->Next) {
    auto found = byName.find(KeyOf(g->FirstName, g->LastName));
    // A game whose names match no player counts for nobody.
    if (found == byName.end()) continue;
    Standing& standing = standings[found->second];
    ++standing.Games;
    standing.Latest = g;
    // Too few games also counts as worked out; only a waiting game leaves LatestComputed behind
    // Latest.
    if (g->HcpStatus != HcpNotComputed) standing.LatestComputed = g;
  }
  return standings;
}

std::string LatestGameDate(const Standing& standing) {
  const GameRec* g = standing.Latest;
  return g == nullptr ? "" : IsoDate(g->Month, g->Day, g->Year);
}

bool LatestWaits(const Standing& standing) {
  return standing.Latest != nullptr && standing.Latest->HcpStatus == HcpNotComputed;
}

HandicapTable MakeHandicapTable(const std::string& made) {
  HandicapTable table;
  table.Heading = {"Handicap table, made " + made, "",
                   PadUtf8("Player", PlayerWidth) + "  H'cap  Games  Latest game",
                   std::string(PlayerWidth, '-') + "  -----  -----  -----------"};
  const std::vector<Standing> standings = Standings();
  table.Players.reserve(standings.size());
  for (const Standing& s : standings) table.Players.push_back(PlayerLine(s));
  table.Key = {"",
               "H'cap: the handicap after the player's latest game worked out by Update",
               "handicaps. * from fewer than 20 games, - too few games for a handicap, no",
               "mark from the latest 20 games; empty when none was worked out yet.",
               std::string(WaitsMark) + ": the latest game waits for Update handicaps."};
  return table;
}

std::string HandicapTableText(const HandicapTable& table) {
  std::string out;
  for (const auto* part : {&table.Heading, &table.Players, &table.Key})
    for (const std::string& line : *part) out += line + "\n";
  return out;
}

std::string HandicapTablePages(const HandicapTable& table, int& pages) {
  // Lines left for players and key below the top margin and heading. The subtraction is unsigned,
  // so PageLength has to exceed the two together.
  const std::size_t room = static_cast<std::size_t>(PageLength - PageTopLines) - table.Heading.size();
  std::string out;
  // Starting as full makes the first line open page one through the same branch as later pages.
  std::size_t used = room;  // lines of the current page's room taken; none is open yet
  pages = 0;
  const auto line = [&](const std::string& text) {
    if (used == room) {
      if (pages > 0) out += "\f";
      ++pages;
      for (int i = 0; i < PageTopLines; ++i) out += "\r\n";
      for (const std::string& heading : table.Heading) out += heading + "\r\n";
      used = 0;
    }
    out += text + "\r\n";
    ++used;
  };
  for (const std::string& player : table.Players) line(player);
  // The key whole on the last page, or on a page of its own.
  if (used + table.Key.size() > room) used = room;
  // With a room of 59, 54 lines used leave space for the five key lines; after 55, used was set to
  // room and the first key line opens a new page.
  for (const std::string& text : table.Key) line(text);
  // Form feeds inside line() only separate pages; this one ends the last. The key is never empty,
  // so even a table without players makes one page.
  return out + "\f";
}
