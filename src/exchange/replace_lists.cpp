// Emptying the lists replaced, reading them from their sheets, checking
// the games kept in place, and the work on the handicaps.
#include "exchange/replace_lists.h"

#include <memory_resource>
#include <unordered_set>
#include <vector>

#include "exchange/exchange_kind.h"
#include "exchange/field_text.h"
#include "exchange/import_fields.h"
#include "exchange/import_records.h"
#include "exchange/name_text.h"
#include "exchange/recompute_run.h"
#include "store/lists/lists.h"
#include "store/lists/records_by_names.h"
#include "store/lists/ring.h"

namespace {
// Swaps the global lists for what the sheets hold and works the handicaps out again, all in
// memory. If the games stay, KeptGames first notes which of their names are listed, because Empty
// releases the records that could tell. NoneLeftBehind then holds those notes against the new
// lists. The recompute comes last, so that it works on the lists as the sheets left them.
constexpr ExchangeKind Kinds[] = {ExchangeKind::Players, ExchangeKind::Courses,
                                  ExchangeKind::Games};

template <typename Rec>
void Empty(Rec& list, std::int16_t& count, bool& changed) {
  ReleaseRing(list);
  count = 0;
  // Raised even when the sheet brings back the very same records.
  changed = true;
}

// The sets hold pointers to the list's own records, so a set must be gone before its list is
// emptied.
template <typename Rec>
using NameSet = std::pmr::unordered_set<const Rec*, RecordsByNames, RecordsByNames>;

template <typename Rec>
void ListNames(Rec& list, NameSet<Rec>& names) {
  for (Rec* rec = list.Next; rec != &list; rec = rec->Next) names.insert(rec);
}

// The games kept in place, each with whether its player and its course are
// listed before the replacement.
struct KeptGame {
  const GameRec* Game;
  bool PlayerListed, CourseListed;
};

std::vector<KeptGame> KeptGames() {
  // Declared before the sets, so it is destroyed after them: their nodes live in it.
  std::pmr::monotonic_buffer_resource nodes;
  NameSet<PlayerRec> players(&nodes);
  NameSet<CourseRec> courses(&nodes);
  ListNames(PlayerList, players);
  ListNames(CourseList, courses);
  std::vector<KeptGame> kept;
  kept.reserve(static_cast<std::size_t>(GameCount));
  // A game that names an unlisted player or course is noted as such, so that NoneLeftBehind does
  // not blame the sheets for it.
  for (GameRec* g = GameList.Next; g != &GameList; g = g->Next)
    kept.push_back({g, players.contains(KeyOf(g->FirstName, g->LastName)),
                    courses.contains(KeyOf(g->CourseName))});
  return kept;
}

std::string GameText(const GameRec& game) {
  return "the game of " + Quoted(Cp437ToUtf8(PlayerFullName(game.FirstName, game.LastName))) +
         " at " + Quoted(NameToUtf8(game.CourseName)) + " on " +
         IsoDate(game.Month, game.Day, game.Year);
}

// The first kept game whose listed player or course the sheets left out.
bool NoneLeftBehind(const std::vector<KeptGame>& kept, const ReplaceSheets& sheets,
                    ReplaceRefusal& refusal) {
  std::pmr::monotonic_buffer_resource nodes;
  NameSet<PlayerRec> players(&nodes);
  NameSet<CourseRec> courses(&nodes);
  ListNames(PlayerList, players);
  ListNames(CourseList, courses);
  for (const KeptGame& k : kept) {
    const GameRec& g = *k.Game;
    const char* lost = nullptr;
    int sheet = 0;
    // A list without a sheet still has its names, so a lost name points to a sheet that was given,
    // and its Shown text is filled in.
    if (k.PlayerListed && !players.contains(KeyOf(g.FirstName, g.LastName))) lost = "player";
    else if (k.CourseListed && !courses.contains(KeyOf(g.CourseName))) lost = "course", sheet = 1;
    if (lost == nullptr) continue;
    refusal = {-1, {0, GameText(g) + " would be left naming a " + lost + " " +
                           sheets.Shown[sheet] + " does not list (replace the games too)"}};
    return false;
  }
  return true;
}
}  // namespace

bool ReplaceLists(const ReplaceSheets& sheets, ReplaceRefusal& refusal) {
  refusal = {};
  const bool keepsGames = !sheets.Given[2];
  std::vector<KeptGame> kept;
  // This must run before the first Empty. In the other cases kept stays empty and NoneLeftBehind
  // has nothing to refuse.
  if (keepsGames && (sheets.Given[0] || sheets.Given[1])) kept = KeptGames();
  if (sheets.Given[0]) Empty(PlayerList, PlayerCount, PlayersChanged);
  if (sheets.Given[1]) Empty(CourseList, CourseCount, CoursesChanged);
  if (sheets.Given[2]) Empty(GameList, GameCount, GamesChanged);
  // A game of the games sheet may name only what the lists hold now.
  ListedFrom from;
  if (sheets.Given[0]) from.Players = "not in " + sheets.Shown[0];
  if (sheets.Given[1]) from.Courses = "not in " + sheets.Shown[1];
  for (int list = 0; list < 3; ++list) {
    if (!sheets.Given[list]) continue;
    ImportTally tally;
    // The first refusal ends the work with the later lists emptied but unread: if the courses
    // sheet fails and a games sheet was given, GameList is empty.
    if (!ImportCsv(Kinds[list], sheets.Text[list], tally, refusal.Fault, from)) {
      refusal.Sheet = list;
      return false;
    }
  }
  if (!NoneLeftBehind(kept, sheets, refusal)) return false;
  const int changed = RecomputeAndCount();
  // Assigned, not just raised: when no kept game's stored bytes changed, the flag ends up false.
  // With a games sheet it stays as Empty set it.
  if (keepsGames) GamesChanged = changed > 0;
  return true;
}
