// The journal's bytes: every kind of entry reads back as written, a header's
// exact bytes, a last entry cut short or spoilt anywhere is left out while
// everything before it stands, and damage further in spoils the whole; a
// save's commit reads back as written, is the last record there is, and one
// cut short commits nothing.
#include <gtest/gtest.h>

#include <cstring>

#include "store/files/journal_format.h"
#include "store/lists/records.h"

namespace {
// The third entry's size and checksum have no two bytes alike, so a byte written in the wrong
// order or place shows up in HeaderBytes. The second entry is all zero, as a tie may hold zeros
// and still count.
JournalHeaderRec SampleHeader() {
  JournalHeaderRec header;
  header.Files[0] = {72, 0x11223344};
  header.Files[1] = {0, 0};
  header.Files[2] = {0x0102030405060708ull, 0xDEADBEEF};
  return header;
}

// The order matters to the tests below: the game entry stands third, so the first three entries
// make a journal that ends in it, and the player entry comes first with six more behind it. The
// numbers 32767 and -2 check that the largest 16-bit value and a negative one survive the two-byte
// field.
std::vector<JournalEntryRec> EveryKind() {
  PlayerRec player;
  player.FirstName = MakeName("Ann");
  player.LastName = MakeName("Lee");
  CourseRec course;
  course.Name = MakeName("Oak");
  course.Rating = DoubleToReal48(71.5);
  GameRec game;
  game.FirstName = player.FirstName;
  game.LastName = player.LastName;
  game.CourseName = course.Name;
  game.Month = 5, game.Day = 10, game.Year = 2026, game.Score = 85;
  game.Differential = DoubleToReal48(13.5);
  return {PlayerAddedEntry(player),   CourseAddedEntry(course), GameAddedEntry(game, course.Rating),
          DeletedEntry('G', 32767),   DeletedEntry('P', 1),     PlayerUpdatedEntry(-2),
          AllUpdatedEntry()};
}

// Built with the same append functions the program uses, so these journals prove only that writer
// and reader agree; the literal bytes in HeaderBytes and at the end of EveryKindReadsBackAsWritten
// pin the format itself.
JournalBytes Journal(const std::vector<JournalEntryRec>& entries) {
  JournalBytes bytes;
  AppendJournalHeader(SampleHeader(), bytes);
  for (const JournalEntryRec& entry : entries) AppendJournalEntry(entry, bytes);
  return bytes;
}

// Compares the whole Record array, including bytes the entry's kind does not use, so the reader
// must leave those as the entry builders do.
bool SameEntry(const JournalEntryRec& a, const JournalEntryRec& b) {
  return a.Kind == b.Kind && std::memcmp(a.Record, b.Record, sizeof a.Record) == 0 &&
         a.Rating == b.Rating && a.List == b.List && a.Number == b.Number;
}

TEST(JournalFormatTest, HeaderBytes) {
  JournalBytes bytes;
  AppendJournalHeader(SampleHeader(), bytes);
  ASSERT_EQ(bytes.size(), JournalHeaderBytes);
  // Eight bytes of mark, then the first file's size in eight bytes and its checksum in four, low
  // byte first: 0x11223344 is stored as 44 33 22 11.
  const std::uint8_t start[] = {'P', 'V', 'J', 'R', 'N', 'L', '0', '1', 72, 0, 0, 0, 0, 0, 0, 0,
                                0x44, 0x33, 0x22, 0x11};
  EXPECT_EQ(JournalBytes(bytes.begin(), bytes.begin() + sizeof start),
            JournalBytes(start, start + sizeof start));
  // Each file takes 12 bytes after the 8-byte mark, so the third one starts at 8 + 2 * 12 = 32 and
  // ends before 44.
  const std::uint8_t games[] = {8, 7, 6, 5, 4, 3, 2, 1, 0xEF, 0xBE, 0xAD, 0xDE};
  EXPECT_EQ(JournalBytes(bytes.begin() + 32, bytes.begin() + 44), JournalBytes(games, games + 12));
}

TEST(JournalFormatTest, EveryKindReadsBackAsWritten) {
  std::vector<JournalEntryRec> entries = EveryKind();
  JournalBytes bytes = Journal(entries);
  JournalContents contents;
  ASSERT_EQ(ParseJournal(bytes.data(), bytes.size(), contents), JournalRead::Whole);
  EXPECT_EQ(contents.Header, SampleHeader());
  EXPECT_EQ(contents.WholeBytes, bytes.size());
  ASSERT_EQ(contents.Entries.size(), entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i)
    EXPECT_TRUE(SameEntry(contents.Entries[i], entries[i])) << i;
  // An entry's own bytes: length, checksum, kind, fields.
  JournalBytes last;
  // 258 is 0x0102, stored as 2, 1. With the kind byte that makes a length of 3, which leaves out
  // the six head bytes: two of length and four of checksum.
  AppendJournalEntry(PlayerUpdatedEntry(258), last);
  EXPECT_EQ(last.size(), JournalEntryHeadBytes + 3);
  EXPECT_EQ(last[0], 3);
  EXPECT_EQ(last[1], 0);
  EXPECT_EQ(JournalBytes(last.begin() + 6, last.end()), (JournalBytes{'H', 2, 1}));
}

TEST(JournalFormatTest, ATornLastEntryIsLeftOutAtEveryLength) {
  std::vector<JournalEntryRec> entries = EveryKind();
  // The last entry cut at every length; then the game entry, the longest, as the last.
  for (int which = 0; which < 2; ++which) {
    std::vector<JournalEntryRec> list =
        which == 0 ? entries : std::vector<JournalEntryRec>(entries.begin(), entries.begin() + 3);
    JournalBytes full = Journal(list);
    JournalBytes kept = Journal({list.begin(), list.end() - 1});
    // A cut at kept.size() leaves no byte of the last entry, so the journal is simply shorter and
    // reads as Whole; from one byte more on, it is a torn tail. WholeBytes stays at kept.size() in
    // both cases, marking where the sound part ends.
    for (std::size_t cut = kept.size(); cut < full.size(); ++cut) {
      JournalContents contents;
      JournalRead read = ParseJournal(full.data(), cut, contents);
      EXPECT_EQ(read, cut == kept.size() ? JournalRead::Whole : JournalRead::TornTail) << cut;
      EXPECT_EQ(contents.Entries.size(), list.size() - 1) << cut;
      EXPECT_EQ(contents.WholeBytes, kept.size()) << cut;
    }
  }
}

TEST(JournalFormatTest, ASpoiltLastEntryIsLeftOutAndDamageFurtherInSpoilsAll) {
  std::vector<JournalEntryRec> entries = EveryKind();
  JournalBytes full = Journal(entries);
  std::size_t lastStart = Journal({entries.begin(), entries.end() - 1}).size();
  for (std::size_t at = lastStart; at < full.size(); ++at) {
    JournalBytes spoilt = full;
    spoilt[at] ^= 0x40;
    JournalContents contents;
    EXPECT_EQ(ParseJournal(spoilt.data(), spoilt.size(), contents), JournalRead::TornTail) << at;
    EXPECT_EQ(contents.Entries.size(), entries.size() - 1);
  }
  // The first entry spoilt, with more whole ones after it than a torn
  // append can leave.
  std::vector<JournalEntryRec> many;
  for (int copy = 0; copy < 8; ++copy) many.insert(many.end(), entries.begin(), entries.end());
  JournalBytes spoilt = Journal(many);
  ASSERT_GT(spoilt.size() - JournalHeaderBytes, JournalLongestRecord + JournalLongestEntry);
  spoilt[JournalHeaderBytes + 10] ^= 1;
  JournalContents contents;
  EXPECT_EQ(ParseJournal(spoilt.data(), spoilt.size(), contents), JournalRead::Damaged);
  EXPECT_TRUE(contents.Entries.empty());
  // Trailing zeros longer than any append (a file grown, its data lost).
  JournalBytes zeros = full;
  zeros.resize(full.size() + JournalLongestRecord + 1, 0);
  EXPECT_EQ(ParseJournal(zeros.data(), zeros.size(), contents), JournalRead::Damaged);
}

TEST(JournalFormatTest, ABadHeaderIsDamage) {
  JournalBytes full = Journal(EveryKind());
  // Both ends of the mark, the first byte of the first size, the last byte of the third checksum,
  // and a byte behind the three files' fields, which end at 44. A changed size must read as
  // damage, not as a tie to some other file.
  for (std::size_t at : {std::size_t{0}, std::size_t{7}, std::size_t{8}, std::size_t{43},
                         std::size_t{47}}) {
    JournalBytes spoilt = full;
    spoilt[at] ^= 0x01;
    JournalContents contents;
    EXPECT_EQ(ParseJournal(spoilt.data(), spoilt.size(), contents), JournalRead::Damaged) << at;
  }
  JournalContents contents;
  // Size 0 is included: an empty file is damage, while a header with nothing after it is a whole
  // journal without entries.
  for (std::size_t size = 0; size < JournalHeaderBytes; ++size)
    EXPECT_EQ(ParseJournal(full.data(), size, contents), JournalRead::Damaged) << size;
  EXPECT_EQ(ParseJournal(full.data(), JournalHeaderBytes, contents), JournalRead::Whole);
}

SaveCommitRec SampleCommit() {
  SaveCommitRec commit;
  commit.Files[0] = {'R', {72, 0x11223344}, ImagePlace::Club, "golf.plr.tmp"};
  commit.Files[2] = {'I', {0, 0}, ImagePlace::State, std::string(LongestImageName, 'g')};
  return commit;
}

TEST(JournalFormatTest, ACommitReadsBackAsWrittenAndEndsTheJournal) {
  JournalBytes bytes = Journal(EveryKind());
  const std::size_t entries = bytes.size();
  AppendSaveCommit(SampleCommit(), bytes);
  JournalContents contents;
  ASSERT_EQ(ParseJournal(bytes.data(), bytes.size(), contents), JournalRead::Whole);
  EXPECT_TRUE(contents.Committed);
  EXPECT_EQ(contents.Commit, SampleCommit());
  EXPECT_EQ(contents.Entries.size(), EveryKind().size());
  // Each file saved: how, size, CRC, place, the name's length, the name.
  EXPECT_EQ(bytes.size(), entries + JournalEntryHeadBytes + 1 + (15 + 12) + 1 + (15 + LongestImageName));
  // Cut short anywhere, it commits nothing and the changes stand.
  for (std::size_t cut = entries + 1; cut < bytes.size(); ++cut) {
    ASSERT_EQ(ParseJournal(bytes.data(), cut, contents), JournalRead::TornTail) << cut;
    EXPECT_FALSE(contents.Committed);
    EXPECT_EQ(contents.Entries.size(), EveryKind().size());
  }
  // Nothing comes after a commit.
  JournalBytes more = bytes;
  AppendJournalEntry(AllUpdatedEntry(), more);
  EXPECT_EQ(ParseJournal(more.data(), more.size(), contents), JournalRead::Damaged);
  EXPECT_FALSE(contents.Committed);
}

TEST(JournalFormatTest, ACommitOfFieldsThatMakeNoSaveIsNotTaken) {
  const SaveCommitRec spoilt[] = {
      {{{'X', {1, 1}, ImagePlace::Club, "golf.plr.tmp"}, {}, {}}},   // no such way
      {{{'R', {1, 1}, ImagePlace::Club, "../golf.plr"}, {}, {}}},    // a name outside its folder
      {{{'R', {1, 1}, ImagePlace::Club, ""}, {}, {}}},               // no name
      {{{'I', {1, 1}, static_cast<ImagePlace>('Q'), "x.tmp"}, {}, {}}},  // no such place
  };
  for (const SaveCommitRec& commit : spoilt) {
    JournalBytes bytes = Journal({});
    AppendSaveCommit(commit, bytes);
    JournalContents contents;
    EXPECT_EQ(ParseJournal(bytes.data(), bytes.size(), contents), JournalRead::TornTail)
        << commit.Files[0].Image;
    EXPECT_FALSE(contents.Committed);
  }
}

TEST(JournalFormatTest, EntriesThatNameNoKindOrListAreNotTaken) {
  JournalBytes bytes;
  AppendJournalHeader(SampleHeader(), bytes);
  JournalBytes good = bytes;
  AppendJournalEntry(DeletedEntry('X', 1), bytes);  // a checksum that fits, a list that does not
  JournalContents contents;
  // The entry is the last one, so refusing it gives a torn tail, and WholeBytes falls back to the
  // end of the header.
  EXPECT_EQ(ParseJournal(bytes.data(), bytes.size(), contents), JournalRead::TornTail);
  EXPECT_EQ(contents.WholeBytes, good.size());
}
}  // namespace
