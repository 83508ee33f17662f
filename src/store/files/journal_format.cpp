// Encoding and reading the session journal's bytes.
#include "store/files/journal_format.h"

#include <cstring>

#include "store/files/byte_fields.h"

namespace {
// Turns journal headers and entries into bytes and back. The functions named for a change fill a
// JournalEntryRec, the Encode pair writes into a caller's buffer, and the Append pair adds the
// same bytes to a vector. ParseJournal goes the other way: the header first, then entry after
// entry, each checked before its fields are decoded. Both directions take a kind's length from
// PayloadBytes, and the switches in DecodePayload and EncodeJournalEntry must agree on where each
// field lies.
constexpr char Magic[8] = {'P', 'V', 'J', 'R', 'N', 'L', '0', '1'};

// The payload's length for each kind; 0 for a byte that names no kind.
std::size_t PayloadBytes(std::uint8_t kind) {
  switch (static_cast<JournalKind>(kind)) {
    case JournalKind::PlayerAdded: return 1 + PlayerRecordSize;
    case JournalKind::CourseAdded: return 1 + CourseRecordSize;
    case JournalKind::GameAdded: return 1 + GameRecordSize + 6;
    // The leading 1 is the kind byte: a deletion's payload is 1 + 1 + 2 = 4 bytes, its whole entry
    // 6 + 4 = 10.
    case JournalKind::Deleted: return 1 + 1 + 2;
    case JournalKind::PlayerUpdated: return 1 + 2;
    case JournalKind::AllUpdated: return 1;
  }
  return 0;
}

bool IsList(char list) { return list == 'P' || list == 'C' || list == 'G'; }

// One entry's fields from its payload, whose length fits its kind.
bool DecodePayload(const std::uint8_t* payload, JournalEntryRec& entry) {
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
      // An unknown list letter fails the entry even when its checksum fits, so no caller sees a
      // List outside the three.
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
  // The size test comes first: it keeps the compare and all the reads below within the bytes
  // given.
  if (size < JournalHeaderBytes || std::memcmp(bytes, Magic, sizeof Magic) != 0) return false;
  if (GetLittleEndian(bytes + 44, 4) != Crc32(bytes, 44)) return false;
  for (int i = 0; i < 3; ++i) {
    // Each tie takes 12 bytes: for i = 2 the size is at 32 and the CRC at 40, ending at 44 where
    // the header's own CRC begins.
    header.Files[i].Size = GetLittleEndian(bytes + 8 + 12 * i, 8);
    header.Files[i].Crc = static_cast<std::uint32_t>(GetLittleEndian(bytes + 16 + 12 * i, 4));
  }
  return true;
}

// The entry at bytes, or false when it is cut short or spoilt.
bool ParseEntry(const std::uint8_t* bytes, std::size_t left, JournalEntryRec& entry,
                std::size_t& length) {
  // The kind byte at offset 6 is read before the length is proven, so at least 7 bytes must be
  // left.
  if (left < JournalEntryHeadBytes + 1) return false;
  std::size_t payloadBytes = GetLittleEndian(bytes, 2);
  // Zero is refused on its own because PayloadBytes gives 0 for an unknown kind, and the two zeros
  // would match.
  if (payloadBytes == 0 || payloadBytes != PayloadBytes(bytes[JournalEntryHeadBytes]) ||
      left - JournalEntryHeadBytes < payloadBytes)
    return false;
  // The checksum covers the length too, so a spoilt length is caught.
  const std::uint32_t crc = Crc32(bytes + JournalEntryHeadBytes, payloadBytes, Crc32(bytes, 2));
  if (GetLittleEndian(bytes + 2, 4) != crc) return false;
  // Set before the fields are decoded, so length means something only when the result is true.
  length = JournalEntryHeadBytes + payloadBytes;
  return DecodePayload(bytes + JournalEntryHeadBytes, entry);
}
}  // namespace

JournalEntryRec PlayerAddedEntry(const PlayerRec& player) {
  JournalEntryRec entry;
  entry.Kind = JournalKind::PlayerAdded;
  // The record fills the front of Record, which has room for a game's; the bytes after it are not
  // written to the journal.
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

// Relies on the default Kind being AllUpdated; another default in JournalEntryRec would change
// what this journals.
JournalEntryRec AllUpdatedEntry() { return JournalEntryRec{}; }

void EncodeJournalHeader(const JournalHeaderRec& header, std::uint8_t* out) {
  std::memcpy(out, Magic, sizeof Magic);
  for (int i = 0; i < 3; ++i) {
    PutLittleEndian(out + 8 + 12 * i, header.Files[i].Size, 8);
    PutLittleEndian(out + 16 + 12 * i, header.Files[i].Crc, 4);
  }
  // Comes last, since it sums the 44 bytes written above.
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
      // The kind byte is already in place, so size - 1 is the record alone: 36 bytes for a player,
      // 27 for a course.
      std::memcpy(fields, entry.Record, size - 1);
      break;
    case JournalKind::GameAdded:
      std::memcpy(fields, entry.Record, GameRecordSize);
      std::memcpy(fields + GameRecordSize, entry.Rating.Bytes.data(), 6);
      break;
    case JournalKind::Deleted:
      fields[0] = static_cast<std::uint8_t>(entry.List);
      // A position of -1 goes out as 65535 (FF FF), and the cast in DecodePayload makes it -1
      // again.
      PutLittleEndian(fields + 1, static_cast<std::uint16_t>(entry.Number), 2);
      break;
    case JournalKind::PlayerUpdated:
      PutLittleEndian(fields, static_cast<std::uint16_t>(entry.Number), 2);
      break;
    case JournalKind::AllUpdated:
      break;
  }
  // The length must be in out before the checksum is taken, which starts from these two bytes and
  // goes on over the payload.
  PutLittleEndian(out, size, 2);
  const std::uint32_t crc = Crc32(payload, size, Crc32(out, 2));
  PutLittleEndian(out + 2, crc, 4);
  return JournalEntryHeadBytes + size;
}

void AppendJournalHeader(const JournalHeaderRec& header, JournalBytes& out) {
  std::uint8_t bytes[JournalHeaderBytes];
  EncodeJournalHeader(header, bytes);
  out.insert(out.end(), bytes, bytes + sizeof bytes);
}

void AppendJournalEntry(const JournalEntryRec& entry, JournalBytes& out) {
  std::uint8_t bytes[JournalLongestEntry];
  // The arguments are evaluated before insert runs, so bytes is filled by the time it is copied.
  out.insert(out.end(), bytes, bytes + EncodeJournalEntry(entry, bytes));
}

JournalRead ParseJournal(const std::uint8_t* bytes, std::size_t size, JournalContents& out) {
  out = JournalContents{};
  if (!ParseHeader(bytes, size, out.Header)) return JournalRead::Damaged;
  std::size_t at = JournalHeaderBytes;
  while (at < size) {
    JournalEntryRec entry;
    std::size_t length = 0;
    // A parsed entry is at least 7 bytes long, so the loop moves on each time and ends.
    if (!ParseEntry(bytes + at, size - at, entry, length)) break;
    out.Entries.push_back(entry);
    at += length;
  }
  // The offset where the whole entries end: with 60 bytes holding a header and one deletion, 48 +
  // 10 = 58, and the 2 left over make a TornTail.
  out.WholeBytes = at;
  if (at == size) return JournalRead::Whole;
  // Each append is synced before the next begins, so a crash spoils only
  // the last one: more than one entry's worth after a bad entry is damage.
  if (size - at <= JournalLongestEntry) return JournalRead::TornTail;
  // Entries read before the damage are dropped, so none can be replayed; Header and WholeBytes
  // keep what was read.
  out.Entries.clear();
  return JournalRead::Damaged;
}
