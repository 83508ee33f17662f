// Fuzz target: arbitrary bytes as a CSV file to import, under an arbitrary
// file and folder name. The import must never draw a sanitizer report; a
// refusal names a line of the file and says what is wrong, and the message
// on standard error holds no control byte but its line ends, nothing that
// is not UTF-8, and no character that reorders text; an import that goes
// through leaves its list in order with no duplicate players or courses,
// every name as the line editor gives one, every new game uncomputed with
// the dialogue's differential, and an export of the list that imports back
// into an empty list as the same list.
//
// Input: byte 0 picks the kind (players, courses or games), byte 1 the
// length (0 to 31) of the names that follow it, a folder's and a file's,
// split in half; the rest is the file. The lists start as a small club, so
// that games can name a player and a course.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/state.h"
#include "entry/add_game.h"
#include "exchange/exchange_run.h"
#include "exchange/export_tables.h"
#include "exchange/import_records.h"
#include "exchange/name_text.h"
#include "exchange/shown_text.h"
#include "store/lists/lists.h"

namespace {
void Require(bool holds) {
  if (!holds) std::abort();
}

template <typename Rec>
Rec* Link(Rec* rec, void (*insert)(Rec*, bool&, std::int16_t&), std::int16_t& count) {
  bool inserted = false;
  std::int16_t pos = 0;
  insert(rec, inserted, pos);
  Require(inserted);
  ++count;
  return rec;
}

void MakeClub() {
  InitState();
  for (const char* last : {"Berg", "berg", "\x99st"}) {
    auto* player = new PlayerRec;
    player->FirstName = MakeName("Anna");
    player->LastName = MakeName(last);
    Link(player, InsertPlayer, PlayerCount);
  }
  for (const char* name : {"Oak", "Pine"}) {
    auto* course = new CourseRec;
    course->Name = MakeName(name);
    course->Rating = DoubleToReal48(71.5);
    Link(course, InsertCourse, CourseCount);
  }
}

bool Import(ExchangeKind kind, std::string_view text, int& added, CsvFault& fault) {
  ImportTally tally;
  const bool done = ImportCsv(kind, text, tally, fault);
  added = tally.Added;
  Require(tally.SameAsListed <= tally.Added);
  return done;
}

// Lines of text a terminal shows as they are: each ended by a line feed,
// UTF-8 throughout, no other control character (C0, DEL, C1), no mark that
// reverses or breaks text.
bool HarmlessLines(std::string_view message) {
  if (message.empty() || message.back() != '\n') return false;
  for (std::size_t i = 0; i < message.size();) {
    char32_t ch = 0;
    if (!NextUtf8Character(message, i, ch)) return false;
    if (ch == '\n') continue;
    if (ch < 0x20 || (ch >= 0x7F && ch <= 0x9F) || ch == 0x061C || ch == 0x200E || ch == 0x200F ||
        (ch >= 0x2028 && ch <= 0x202E) || (ch >= 0x2066 && ch <= 0x2069))
      return false;
  }
  return true;
}

bool NameAsEdited(const Name12& name) {
  std::string_view text = NameText(name);
  return name.Len <= NameCapacity && (text.empty() || (text.front() != ' ' && text.back() != ' '));
}

template <typename Rec, typename Before, typename Same>
void CheckOrder(Rec& list, Before before, Same same) {
  for (Rec* rec = list.Next; rec->Next != &list; rec = rec->Next) {
    Require(!before(*rec->Next, *rec));
    Require(!same(*rec, *rec->Next));
  }
}

std::vector<std::string> PlayerNames() {
  std::vector<std::string> names;
  for (PlayerRec* p = PlayerList.Next; p != &PlayerList; p = p->Next)
    names.push_back(PlayerFullName(p->FirstName, p->LastName) + '|' +
                    std::to_string(p->FirstName.Len));
  return names;
}
std::vector<std::string> CourseNames() {
  std::vector<std::string> names;
  for (CourseRec* c = CourseList.Next; c != &CourseList; c = c->Next)
    names.push_back(std::string(NameText(c->Name)) + '|' +
                    std::string(reinterpret_cast<const char*>(c->Rating.Bytes.data()), 6));
  return names;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const ExchangeKind kind = static_cast<ExchangeKind>(data[0] % 3);
  const std::size_t named = std::min<std::size_t>(data[1] % 32, size - 2);
  const std::string_view names(reinterpret_cast<const char*>(data + 2), named);
  const std::string_view text(reinterpret_cast<const char*>(data + 2 + named), size - 2 - named);
  ShownFolder.clear();
  NoteShownFolder(names.substr(0, named / 2));
  const std::string shownFile = ShownFile(names.substr(named / 2));
  Require(HarmlessLines(shownFile + "\n"));
  MakeClub();
  const int before[] = {PlayerCount, CourseCount, GameCount};
  int added = 0;
  CsvFault fault;
  if (!Import(kind, text, added, fault)) {
    long lines = 1;  // ended as the reader ends them: LF, CR LF or CR
    for (std::size_t i = 0; i < text.size(); ++i)
      lines += text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'));
    Require(fault.Line >= 1 && fault.Line <= lines && !fault.What.empty());
    Require(HarmlessLines(ImportRefusal(shownFile, fault)));
    return 0;
  }
  const int now[] = {PlayerCount, CourseCount, GameCount};
  for (int k = 0; k < 3; ++k) Require(now[k] == before[k] + (k == static_cast<int>(kind) ? added : 0));
  CheckOrder(PlayerList, PlayerBefore, [](const PlayerRec& a, const PlayerRec& b) {
    return NamesIdentical(a.FirstName, b.FirstName) && NamesIdentical(a.LastName, b.LastName);
  });
  CheckOrder(CourseList, CourseBefore,
             [](const CourseRec& a, const CourseRec& b) { return NamesIdentical(a.Name, b.Name); });
  CheckOrder(GameList, GameBefore, [](const GameRec&, const GameRec&) { return false; });
  for (PlayerRec* p = PlayerList.Next; p != &PlayerList; p = p->Next)
    Require(NameAsEdited(p->FirstName) && NameAsEdited(p->LastName) &&
            (p->FirstName.Len != 0 || p->LastName.Len != 0));
  for (CourseRec* c = CourseList.Next; c != &CourseList; c = c->Next)
    Require(NameAsEdited(c->Name) && c->Name.Len != 0);
  for (GameRec* g = GameList.Next; g != &GameList; g = g->Next) {
    Require(g->HcpStatus == HcpNotComputed && g->Month >= 1 && g->Month <= 12 && g->Day >= 1);
    Require(NamesIdentical(g->CourseName, CourseList.Next->Name) ||
            NamesIdentical(g->CourseName, CourseList.Prev->Name));
    Require(g->Differential == GameDifferential(g->Score, CourseList.Next->Rating));
  }
  if (kind == ExchangeKind::Games) return 0;

  // What the list exports imports back as the same list.
  const std::string exported = ExportCsv(kind);
  const std::vector<std::string> listed =
      kind == ExchangeKind::Players ? PlayerNames() : CourseNames();
  InitState();
  int again = 0;
  Require(Import(kind, exported, again, fault));
  Require((kind == ExchangeKind::Players ? PlayerNames() : CourseNames()) == listed);
  return 0;
}
