// Fuzz target: arbitrary bytes as a session journal found at start. The
// reader must take any bytes without a sanitizer report, what it reads must
// encode back to the very bytes it took as whole, and replaying what it
// took over a small club must keep the lists whole and their counts true.
//
// Input: byte 0 chooses the form. 0: the bytes are the journal as they
// stand. 1: a valid header, then the bytes. 2: a valid header, then entries
// made from the bytes (a kind, then its fields), so the replay is reached
// past the checksums.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/replay.h"
#include "app/state.h"
#include "shell/console/console.h"
#include "shell/console/queued_keys.h"
#include "shell/layout.h"
#include "store/files/journal_format.h"
#include "store/lists/lists.h"
#include "windows/scrolling.h"

namespace {
QueuedKeys Keys;

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
  }
}

template <typename Rec>
void CheckList(Rec& sentinel, int count) {
  int length = 0;
  for (Rec* rec = sentinel.Next; rec != &sentinel; rec = rec->Next, ++length)
    Check(rec->Next->Prev == rec, "links");
  Check(length == count, "count");
}

JournalBytes Header() {
  JournalBytes bytes;
  AppendJournalHeader(JournalHeaderRec{}, bytes);
  return bytes;
}

// Entries from the bytes: a kind chosen by one byte, then its fields.
JournalBytes MadeEntries(const std::uint8_t* data, std::size_t size) {
  static const JournalKind kinds[] = {JournalKind::PlayerAdded, JournalKind::CourseAdded,
                                      JournalKind::GameAdded,   JournalKind::Deleted,
                                      JournalKind::PlayerUpdated, JournalKind::AllUpdated};
  JournalBytes bytes = Header();
  std::size_t at = 0;
  while (at < size) {
    JournalEntryRec entry;
    entry.Kind = kinds[data[at++] % 6];
    std::size_t need = entry.Kind == JournalKind::PlayerAdded   ? PlayerRecordSize
                       : entry.Kind == JournalKind::CourseAdded ? CourseRecordSize
                       : entry.Kind == JournalKind::GameAdded   ? GameRecordSize + 6
                                                                : 2;
    std::uint8_t fields[GameRecordSize + 6] = {};
    std::size_t got = std::min(need, size - at);
    std::memcpy(fields, data + at, got);
    at += got;
    std::memcpy(entry.Record, fields, need > GameRecordSize ? GameRecordSize : need);
    std::memcpy(entry.Rating.Bytes.data(), fields + GameRecordSize, 6);
    entry.List = "PCG"[fields[0] % 3];
    entry.Number = static_cast<std::int8_t>(fields[1]);  // out of range too
    AppendJournalEntry(entry, bytes);
  }
  return bytes;
}

void SmallClub() {
  for (const char* last : {"Lee", "Kay"}) {
    auto* player = new PlayerRec;
    player->FirstName = MakeName("Ann");
    player->LastName = MakeName(last);
    bool inserted = false;
    std::int16_t pos = 0;
    InsertPlayer(player, inserted, pos);
    ++PlayerCount;
  }
  auto* course = new CourseRec;
  course->Name = MakeName("Oak");
  course->Rating = DoubleToReal48(71.5);
  bool inserted = false;
  std::int16_t pos = 0;
  InsertCourse(course, inserted, pos);
  ++CourseCount;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  JournalBytes bytes;
  if (data[0] % 3 == 0) bytes.assign(data + 1, data + size);
  if (data[0] % 3 == 1) {
    bytes = Header();
    bytes.insert(bytes.end(), data + 1, data + size);
  }
  if (data[0] % 3 == 2) bytes = MadeEntries(data + 1, size - 1);

  JournalContents contents;
  JournalRead read = ParseJournal(bytes.data(), bytes.size(), contents);
  Check(contents.WholeBytes <= bytes.size(), "whole bytes within the journal");
  if (read == JournalRead::Damaged) {
    Check(contents.Entries.empty(), "nothing taken from a damaged journal");
    return 0;
  }
  if (data[0] % 3 == 2) Check(read == JournalRead::Whole, "made entries read back whole");
  JournalBytes again;
  AppendJournalHeader(contents.Header, again);
  for (const JournalEntryRec& entry : contents.Entries) AppendJournalEntry(entry, again);
  Check(again.size() == contents.WholeBytes &&
            std::memcmp(again.data(), bytes.data(), again.size()) == 0,
        "what was read encodes back to its bytes");

  InitState();
  ResetConsole();
  UseConsoleBackEnd(&Keys);
  SetWindow(1, 1, ScreenColumns, ScreenRows);
  DrawScreen();
  SelectWindow(PromptPane);
  SmallClub();
  FillWindows();
  std::size_t taken = ReplayJournal(contents.Entries);
  Check(taken <= contents.Entries.size(), "taken within the entries");
  CheckList(PlayerList, PlayerCount);
  CheckList(CourseList, CourseCount);
  CheckList(GameList, GameCount);
  InitState();
  return 0;
}
