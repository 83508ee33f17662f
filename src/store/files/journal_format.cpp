// Encoding and reading the session journal's bytes.
#include "store/files/journal_format.h"

#include <algorithm>
#include <cstring>

#include "store/files/byte_fields.h"

namespace {
// Turns session changes and save commits into checksummed, length-prefixed records and reads them
// back. The entry builders fill a JournalEntryRec; the Encode functions write a payload after a
// six-byte gap, and Frame then fills that gap, while the Append functions do this in a stack
// buffer and copy the result to a vector. Reading goes from ParseJournal to ParseHeader, then
// record by record through ParseRecord, which picks DecodePayload or DecodeCommit. Both directions
// depend on the same offsets and on PayloadBytes, so a layout change must be made on both sides.
constexpr char Magic[8] = {'P', 'V', 'J', 'R', 'N', 'L', '0', '1'};

// Kept out of JournalKind because a commit fills a SaveCommitRec, not an entry, and its length
// varies. PayloadBytes gives 0 for it, so ParseRecord has to test for it first.
constexpr std::uint8_t CommitKind = 'S';

// The payload's length for each kind; 0 for a byte that names no change.
std::size_t PayloadBytes(std::uint8_t kind) {
  // JournalKind has a fixed underlying type, so casting any byte is well defined; an unknown one
  // matches no case and reaches the final return.
  switch (static_cast<JournalKind>(kind)) {
    case JournalKind::PlayerAdded: return 1 + PlayerRecordSize;
    case JournalKind::CourseAdded: return 1 + CourseRecordSize;
    case JournalKind::GameAdded: return 1 + GameRecordSize + 6;
    case JournalKind::Deleted: return 1 + 1 + 2;
    case JournalKind::PlayerUpdated: return 1 + 2;
    case JournalKind::AllUpdated: return 1;
  }
  return 0;
}

bool IsList(char list) { return list == 'P' || list == 'C' || list == 'G'; }

// One entry's fields from its payload, whose length fits its kind.
bool DecodePayload(const std::uint8_t* payload, JournalEntryRec& entry) {
  // ParseRecord has already matched the length to the kind, so the copies below need no bounds
  // checks of their own.
  entry.Kind = static_cast<JournalKind>(payload[0]);
  const std::uint8_t* fields = payload + 1;
  switch (entry.Kind) {
    case JournalKind::PlayerAdded:
      std::memcpy(entry.Record, fields, PlayerRecordSize);
      return true;
    case JournalKind::CourseAdded:
      std::memcpy(entry.Record, fields, CourseRecordSize);
      return true;
    case JournalKind::GameAdded:
      std::memcpy(entry.Record, fields, GameRecordSize);
      std::memcpy(entry.Rating.Bytes.data(), fields + GameRecordSize, 6);
      return true;
    case JournalKind::Deleted:
      entry.List = static_cast<char>(fields[0]);
      entry.Number = static_cast<std::int16_t>(GetLittleEndian(fields + 1, 2));
      return IsList(entry.List);
    case JournalKind::PlayerUpdated:
      entry.Number = static_cast<std::int16_t>(GetLittleEndian(fields, 2));
      return true;
    case JournalKind::AllUpdated:
      return true;
  }
  return false;
}

bool ParseHeader(const std::uint8_t* bytes, std::size_t size, JournalHeaderRec& header) {
  // The size test comes first, so that a short file is never read past its end.
  if (size < JournalHeaderBytes || std::memcmp(bytes, Magic, sizeof Magic) != 0) return false;
  if (GetLittleEndian(bytes + 44, 4) != Crc32(bytes, 44)) return false;
  for (int i = 0; i < 3; ++i) {
    // Each file takes 12 bytes, so for i = 1 the size is at 20 and the CRC at 28.
    header.Files[i].Size = GetLittleEndian(bytes + 8 + 12 * i, 8);
    header.Files[i].Crc = static_cast<std::uint32_t>(GetLittleEndian(bytes + 16 + 12 * i, 4));
  }
  return true;
}

bool IsPlace(std::uint8_t place) { return place == 'C' || place == 'T' || place == 'S'; }

// A commit's fields, which must fill its payload exactly.
bool DecodeCommit(const std::uint8_t* fields, std::size_t size, SaveCommitRec& commit) {
  std::size_t at = 0;
  for (CommittedFileRec& file : commit.Files) {
    // A commit that ends before all three files are described is refused here, before its next
    // byte is read.
    if (at == size) return false;
    file = CommittedFileRec{};
    file.How = static_cast<char>(fields[at++]);
    // A file left out of the save takes this one byte only; its other fields keep the defaults
    // just set.
    if (file.How == 0) continue;
    // These 14 bytes are the size, CRC, place and name length. With them known to be present, the
    // fixed offsets below are in range and size - at cannot wrap.
    if ((file.How != 'R' && file.How != 'I') || size - at < 8 + 4 + 2) return false;
    file.Tie.Size = GetLittleEndian(fields + at, 8);
    file.Tie.Crc = static_cast<std::uint32_t>(GetLittleEndian(fields + at + 8, 4));
    if (!IsPlace(fields[at + 12])) return false;
    file.Place = static_cast<ImagePlace>(fields[at + 12]);
    const std::size_t name = fields[at + 13];
    at += 14;
    if (name == 0 || size - at < name) return false;
    file.Image.assign(reinterpret_cast<const char*>(fields + at), name);
    // The image is a bare name within its place's folder: a slash would lead to another folder,
    // and a NUL would cut the name short as a C string.
    if (file.Image.find('/') != std::string::npos || file.Image.find('\0') != std::string::npos)
      return false;
    at += name;
  }
  return at == size;
}

// The record at bytes (a change, or a commit: committed), or false when it
// is cut short or spoilt.
bool ParseRecord(const std::uint8_t* bytes, std::size_t left, JournalEntryRec& entry,
                 SaveCommitRec& commit, bool& committed, std::size_t& length) {
  // The smallest record is 7 bytes, the head and a kind byte, so the kind can be read before the
  // length is checked.
  if (left < JournalEntryHeadBytes + 1) return false;
  const std::size_t payloadBytes = GetLittleEndian(bytes, 2);
  const std::uint8_t kind = bytes[JournalEntryHeadBytes];
  committed = kind == CommitKind;
  // The subtraction cannot wrap after the test above. A change must have exactly its kind's
  // length: 'H' with a length other than 3 is refused. A commit's length is checked by
  // DecodeCommit instead.
  if (payloadBytes == 0 || left - JournalEntryHeadBytes < payloadBytes ||
      (!committed && payloadBytes != PayloadBytes(kind)))
    return false;
  // The checksum covers the length too, so a spoilt length is caught.
  const std::uint8_t* payload = bytes + JournalEntryHeadBytes;
  if (GetLittleEndian(bytes + 2, 4) != Crc32(payload, payloadBytes, Crc32(bytes, 2))) return false;
  length = JournalEntryHeadBytes + payloadBytes;
  return committed ? DecodeCommit(payload + 1, payloadBytes - 1, commit)
                   : DecodePayload(payload, entry);
}

// The length and checksum in front of a payload of size bytes at out + 6.
std::size_t Frame(std::uint8_t* out, std::size_t size) {
  // The length must be written before the checksum, which starts with these two bytes and
  // continues over the payload, skipping its own field. The payload must therefore be complete
  // before Frame is called.
  PutLittleEndian(out, size, 2);
  PutLittleEndian(out + 2, Crc32(out + JournalEntryHeadBytes, size, Crc32(out, 2)), 4);
  return JournalEntryHeadBytes + size;
}
}  // namespace

JournalEntryRec PlayerAddedEntry(const PlayerRec& player) {
  JournalEntryRec entry;
  entry.Kind = JournalKind::PlayerAdded;
  // The record is encoded now, so later changes to player do not alter the entry. Record is sized
  // for a game; the bytes a shorter record leaves stay zero and are not written.
  EncodePlayer(player, entry.Record);
  return entry;
}

JournalEntryRec CourseAddedEntry(const CourseRec& course) {
  JournalEntryRec entry;
  entry.Kind = JournalKind::CourseAdded;
  EncodeCourse(course, entry.Record);
  return entry;
}

JournalEntryRec GameAddedEntry(const GameRec& game, const Real48& courseRating) {
  JournalEntryRec entry;
  entry.Kind = JournalKind::GameAdded;
  EncodeGame(game, entry.Record);
  entry.Rating = courseRating;
  return entry;
}

JournalEntryRec DeletedEntry(char list, std::int16_t position) {
  JournalEntryRec entry;
  entry.Kind = JournalKind::Deleted;
  entry.List = list;
  entry.Number = position;
  return entry;
}

JournalEntryRec PlayerUpdatedEntry(std::int16_t number) {
  JournalEntryRec entry;
  entry.Kind = JournalKind::PlayerUpdated;
  entry.Number = number;
  return entry;
}

// A default entry already has the kind AllUpdated, which carries no fields.
JournalEntryRec AllUpdatedEntry() { return JournalEntryRec{}; }

void EncodeJournalHeader(const JournalHeaderRec& header, std::uint8_t* out) {
  std::memcpy(out, Magic, sizeof Magic);
  for (int i = 0; i < 3; ++i) {
    PutLittleEndian(out + 8 + 12 * i, header.Files[i].Size, 8);
    PutLittleEndian(out + 16 + 12 * i, header.Files[i].Crc, 4);
  }
  // Comes last because it covers the 44 bytes written above.
  PutLittleEndian(out + 44, Crc32(out, 44), 4);
}

std::size_t EncodeJournalEntry(const JournalEntryRec& entry, std::uint8_t* out) {
  std::uint8_t* payload = out + JournalEntryHeadBytes;
  std::size_t size = PayloadBytes(static_cast<std::uint8_t>(entry.Kind));
  payload[0] = static_cast<std::uint8_t>(entry.Kind);
  std::uint8_t* fields = payload + 1;
  switch (entry.Kind) {
    case JournalKind::PlayerAdded:
    case JournalKind::CourseAdded:
      // size counts the kind byte, so size - 1 is the bare record: 36 bytes for a player, 27 for a
      // course.
      std::memcpy(fields, entry.Record, size - 1);
      break;
    case JournalKind::GameAdded:
      std::memcpy(fields, entry.Record, GameRecordSize);
      std::memcpy(fields + GameRecordSize, entry.Rating.Bytes.data(), 6);
      break;
    case JournalKind::Deleted:
      fields[0] = static_cast<std::uint8_t>(entry.List);
      // Going through uint16_t keeps the 16-bit pattern without sign extension: -1 is stored as FF
      // FF, and DecodePayload's cast to int16_t gives -1 again.
      PutLittleEndian(fields + 1, static_cast<std::uint16_t>(entry.Number), 2);
      break;
    case JournalKind::PlayerUpdated:
      PutLittleEndian(fields, static_cast<std::uint16_t>(entry.Number), 2);
      break;
    case JournalKind::AllUpdated:
      break;
  }
  return Frame(out, size);
}

std::size_t EncodeSaveCommit(const SaveCommitRec& commit, std::uint8_t* out) {
  std::uint8_t* payload = out + JournalEntryHeadBytes;
  std::size_t size = 0;
  payload[size++] = CommitKind;
  // The order of Files is the only thing that tells the three apart, so a file not saved still
  // writes its zero byte.
  for (const CommittedFileRec& file : commit.Files) {
    payload[size++] = static_cast<std::uint8_t>(file.How);
    if (file.How == 0) continue;
    PutLittleEndian(payload + size, file.Tie.Size, 8);
    PutLittleEndian(payload + size + 8, file.Tie.Crc, 4);
    payload[size + 12] = static_cast<std::uint8_t>(file.Place);
    // The limit keeps the length within its one byte and the record within JournalLongestRecord.
    // DecodeCommit refuses an empty name or one with a slash, so a saved file needs a plain,
    // nonempty name.
    const std::size_t name = std::min(file.Image.size(), LongestImageName);
    payload[size + 13] = static_cast<std::uint8_t>(name);
    std::memcpy(payload + size + 14, file.Image.data(), name);
    size += 14 + name;
  }
  return Frame(out, size);
}

void AppendJournalHeader(const JournalHeaderRec& header, JournalBytes& out) {
  std::uint8_t bytes[JournalHeaderBytes];
  EncodeJournalHeader(header, bytes);
  out.insert(out.end(), bytes, bytes + sizeof bytes);
}

void AppendJournalEntry(const JournalEntryRec& entry, JournalBytes& out) {
  std::uint8_t bytes[JournalLongestEntry];
  // The encoder fills bytes while the arguments are evaluated, before insert copies from it.
  out.insert(out.end(), bytes, bytes + EncodeJournalEntry(entry, bytes));
}

void AppendSaveCommit(const SaveCommitRec& commit, JournalBytes& out) {
  std::uint8_t bytes[JournalLongestRecord];
  out.insert(out.end(), bytes, bytes + EncodeSaveCommit(commit, bytes));
}

JournalRead ParseJournal(const std::uint8_t* bytes, std::size_t size, JournalContents& out) {
  out = JournalContents{};
  if (!ParseHeader(bytes, size, out.Header)) return JournalRead::Damaged;
  std::size_t at = JournalHeaderBytes;
  // Reading stops at a commit, so any bytes after it leave at short of size and end as Damaged.
  while (at < size && !out.Committed) {
    // A fresh entry each time keeps one record's fields from showing up in the next.
    JournalEntryRec entry;
    bool committed = false;
    std::size_t length = 0;
    // On a bad record, at stays at its start, so WholeBytes counts only what came before. With one
    // 'A' entry (7 bytes) and 5 stray bytes, size is 60, WholeBytes is 55 and the result is
    // TornTail. Commit may be partly filled by then, so it has meaning only when Committed is set.
    if (!ParseRecord(bytes + at, size - at, entry, out.Commit, committed, length)) break;
    if (committed) out.Committed = true;
    else out.Entries.push_back(entry);
    at += length;
  }
  out.WholeBytes = at;
  if (at == size) return JournalRead::Whole;
  // Each append is synced before the next begins, so a crash spoils only
  // the last one: more than one record's worth after a bad one is damage,
  // and a save's commit is the last record a journal ever takes.
  if (!out.Committed && size - at <= JournalLongestRecord) return JournalRead::TornTail;
  // Drops the entries read so far, so that a damaged journal yields none of its changes.
  out = JournalContents{};
  return JournalRead::Damaged;
}
