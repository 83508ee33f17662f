// Fuzz target: arbitrary bytes as the journal and the image that a save cut
// short leaves beside golf.gam. The start must take any bytes without a
// sanitizer report, leave no image behind, and change golf.gam only to the
// image's own contents, and only when a whole commit names that image with
// its length and checksum.
//
// Input: byte 0's bit 0 makes the journal a whole header and commit naming
// golf.gam.tmp and bit 1 makes the commit's length and checksum the image's
// (so the finishing is reached), bit 2 asks for a copy in place instead of a
// rename; with bit 0 clear the rest is the journal itself. Otherwise the
// rest is the image.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "app/state.h"
#include "fuzz_folder.h"
#include "store/files/byte_fields.h"
#include "store/files/club_folder.h"
#include "store/files/journal_format.h"

namespace {
using fuzz_folder::Bytes;
using fuzz_folder::ReadFile;
using fuzz_folder::WriteFile;
const Bytes Old(64, 'o');  // one game
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_folder::Enter();
  if (size == 0) return 0;
  InitState();
  for (const auto& entry : std::filesystem::directory_iterator("."))
    std::filesystem::remove_all(entry.path());
  WriteFile("golf.plr", nullptr, 0);
  WriteFile("golf.crs", nullptr, 0);
  WriteFile("golf.gam", Old.data(), Old.size());
  const Bytes rest(data + 1, data + size);
  bool named = false;  // a whole commit names the image as it is
  if ((data[0] & 1) != 0) {
    SaveCommitRec commit;
    CommittedFileRec& games = commit.Files[2];
    games.How = (data[0] & 4) != 0 ? 'I' : 'R';
    games.Image = "golf.gam.tmp";
    const FileTieRec tie{rest.size(), Crc32(rest.data(), rest.size())};
    if ((data[0] & 2) != 0) games.Tie = tie;
    named = games.Tie == tie;  // an empty image has the tie of nothing
    JournalBytes journal;
    AppendJournalHeader(JournalHeaderRec{}, journal);
    AppendSaveCommit(commit, journal);
    WriteFile("golf.jnl", journal.data(), journal.size());
    WriteFile("golf.gam.tmp", rest.data(), rest.size());
  } else {
    WriteFile("golf.jnl", rest.data(), rest.size());
  }
  chmod("golf.jnl", 0600);

  StoreFailure failure;
  FoundJournal waiting;
  const bool started = OpenClubFolder(ClubUse::Import, [](std::string_view) {}, waiting, failure);
  // A whole image of records is loaded; a fragment stops the start by
  // design, with the image in place all the same.
  if (!started && failure.Code != 100) abort();
  if (access("golf.gam.tmp", F_OK) == 0) abort();
  const Bytes now = ReadFile("golf.gam");
  if (now != Old && !(named && now == rest)) abort();
  // A committed journal is finished and goes; one of changes is left to a
  // session; one holding neither goes.
  if (started && access("golf.jnl", F_OK) == 0 && !JournalHoldsChanges(waiting)) abort();
  return 0;
}
