// The session journal's bytes (docs/data-files.md): a header that ties the
// journal to the three data files as they were loaded, then one entry for
// each confirmed change, in order, and last, once a save has prepared the
// new images of the changed files, the record that commits it. Little-endian
// throughout; checksums are CRC-32 (zlib's).
//
// Header, 48 bytes:  0 magic "PVJRNL01"(8)
//                    8 golf.plr size(8) CRC(4)  20 golf.crs size(8) CRC(4)
//                   32 golf.gam size(8) CRC(4)  44 CRC of bytes 0-43(4)
// Entry:             0 payload length(2)  2 CRC of the length and payload(4)
//                    6 payload: a kind byte, then the kind's fields:
//   'P' player added   the record as golf.plr holds it (36)
//   'C' course added   the record as golf.crs holds it (27)
//   'G' game added     the record as golf.gam holds it (64), its course's
//                      rating (6)
//   'D' deleted        the list ('P', 'C' or 'G') (1), the record's position
//                      in it at that moment (2)
//   'H' one player's handicaps updated   the player's number (2)
//   'A' every player's handicaps updated (nothing more)
//   'S' a save committed   for golf.plr, golf.crs and golf.gam in turn: how
//                      (1: 0 not saved, 'R' the image renamed over the
//                      file, 'I' the image copied into it), and for a file
//                      saved its new size(8) and CRC(4), the image's place
//                      (1: 'C' the club's folder, 'T' the folder of a
//                      link's target, 'S' the state folder), the length of
//                      its name (1) and the name
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "store/files/file_names.h"

#include "store/files/record_codec.h"
#include "store/lists/real48.h"

inline constexpr std::size_t JournalHeaderBytes = 48;
inline constexpr std::size_t JournalEntryHeadBytes = 6;
// The longest change, a game's.
inline constexpr std::size_t JournalLongestEntry = JournalEntryHeadBytes + 1 + GameRecordSize + 6;
// The longest name of an image a commit holds.
inline constexpr std::size_t LongestImageName = 255;
// The longest record, a commit's; a torn append leaves at most this much.
inline constexpr std::size_t JournalLongestRecord =
    JournalEntryHeadBytes + 1 + 3 * (1 + 8 + 4 + 1 + 1 + LongestImageName);

// A data file as it was loaded: its length and the CRC-32 of its bytes.
struct FileTieRec {
  std::uint64_t Size = 0;
  std::uint32_t Crc = 0;
  bool operator==(const FileTieRec&) const = default;
};

struct JournalHeaderRec {
  FileTieRec Files[3];  // golf.plr, golf.crs, golf.gam
  bool operator==(const JournalHeaderRec&) const = default;
};

enum class JournalKind : std::uint8_t {
  PlayerAdded = 'P',
  CourseAdded = 'C',
  GameAdded = 'G',
  Deleted = 'D',
  PlayerUpdated = 'H',
  AllUpdated = 'A',
};

struct JournalEntryRec {
  JournalKind Kind = JournalKind::AllUpdated;
  // Added: the record's bytes as its data file holds them.
  std::uint8_t Record[GameRecordSize] = {};
  Real48 Rating;            // GameAdded: its course's rating
  char List = 0;            // Deleted: 'P', 'C' or 'G'
  std::int16_t Number = 0;  // Deleted: the position; PlayerUpdated: the player's number
};

JournalEntryRec PlayerAddedEntry(const PlayerRec& player);
JournalEntryRec CourseAddedEntry(const CourseRec& course);
JournalEntryRec GameAddedEntry(const GameRec& game, const Real48& courseRating);
JournalEntryRec DeletedEntry(char list, std::int16_t position);
JournalEntryRec PlayerUpdatedEntry(std::int16_t number);
JournalEntryRec AllUpdatedEntry();

// One data file in a committed save.
struct CommittedFileRec {
  char How = 0;  // 0: not in the save; 'R': renamed into place; 'I': copied in place
  FileTieRec Tie;  // the file's contents after the save: its image's
  ImagePlace Place = ImagePlace::Club;
  std::string Image;  // the image's name in its place's folder
  bool operator==(const CommittedFileRec&) const = default;
};

struct SaveCommitRec {
  CommittedFileRec Files[3];
  bool operator==(const SaveCommitRec&) const = default;
};

using JournalBytes = std::vector<std::uint8_t>;

// Into a buffer of JournalHeaderBytes, and of JournalLongestEntry (returning
// the entry's length): a change is journalled without taking memory.
void EncodeJournalHeader(const JournalHeaderRec& header, std::uint8_t* out);
std::size_t EncodeJournalEntry(const JournalEntryRec& entry, std::uint8_t* out);
// Into a buffer of JournalLongestRecord; the record's length.
std::size_t EncodeSaveCommit(const SaveCommitRec& commit, std::uint8_t* out);
void AppendJournalHeader(const JournalHeaderRec& header, JournalBytes& out);
void AppendJournalEntry(const JournalEntryRec& entry, JournalBytes& out);
void AppendSaveCommit(const SaveCommitRec& commit, JournalBytes& out);

enum class JournalRead {
  Whole,     // every byte is a header or a whole entry
  TornTail,  // the last record was cut short or spoilt (a crash during its
             // append) and is left out; everything before it is whole
  Damaged,   // a bad header, a bad record with more after it than one
             // append can leave, or anything after a commit: nothing in it
             // is to be trusted
};

struct JournalContents {
  JournalHeaderRec Header;
  std::vector<JournalEntryRec> Entries;
  bool Committed = false;  // ends in a save's commit, which covers every entry
  SaveCommitRec Commit;
  std::size_t WholeBytes = 0;  // the header and the whole records
};

// Reads any bytes without harm. A file too short for a header is Damaged.
JournalRead ParseJournal(const std::uint8_t* bytes, std::size_t size, JournalContents& out);
