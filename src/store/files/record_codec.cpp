// Encoding and decoding the records of the data files.
#include "store/files/record_codec.h"

#include <algorithm>
#include <cstring>

using namespace record_layout;

namespace {
// Fills all 13 bytes of the field whatever the name's length: a five-letter name gives the byte 5,
// its five characters and seven zeros.
void EncodeName(const Name12& name, std::uint8_t* out) {
  // A length above 12 read from a file is written back as 12, the length the
  // program has read it as all along.
  std::size_t len = std::min<std::size_t>(name.Len, NameCapacity);
  out[0] = static_cast<std::uint8_t>(len);
  std::memcpy(out + 1, name.Ch, len);
  std::memset(out + 1 + len, 0, NameCapacity - len);
}

// The characters that count, then zeros: the bytes after them in the file
// mean nothing.
void DecodeName(const std::uint8_t* in, Name12& name) {
  // The length byte is kept as read, even above 12, and must be stored before NameLength looks at
  // the name.
  name.Len = in[0];
  const auto len = static_cast<std::size_t>(NameLength(name));
  std::memcpy(name.Ch, in + 1, len);
  // Relies on NameLength giving 0 to NameCapacity; a larger value would wrap this unsigned
  // subtraction.
  std::memset(name.Ch + len, 0, NameCapacity - len);
}

// Goes through unsigned bits so that the shift brings in no sign: -2 is 0xFFFE and is written as
// FE FF.
void EncodeInt16(std::int16_t value, std::uint8_t* out) {
  auto bits = static_cast<std::uint16_t>(value);
  out[0] = static_cast<std::uint8_t>(bits & 0xFF);
  out[1] = static_cast<std::uint8_t>(bits >> 8);
}

std::int16_t DecodeInt16(const std::uint8_t* in) {
  // The bytes join as a non-negative int, and the last cast restores the sign: FE FF gives 65534,
  // then -2.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(in[0] | (in[1] << 8)));
}

// Copies of known size, made inline rather than through a library call.
void EncodeReal(const Real48& value, std::uint8_t* out) {
  std::memcpy(out, value.Bytes.data(), value.Bytes.size());
}

void DecodeReal(const std::uint8_t* in, Real48& value) {
  std::memcpy(value.Bytes.data(), in, value.Bytes.size());
}

// Clears Prev and Next together, as they stand side by side, so a record's bytes don't depend on
// where it is linked.
void ZeroLinks(std::uint8_t* out) { std::memset(out, 0, 2 * LinkSize); }
}  // namespace

// The fields meet without a gap, 13 + 13 + 2 + 8 = 36, so out needs no clearing beforehand.
void EncodePlayer(const PlayerRec& rec, std::uint8_t* out) {
  EncodeName(rec.FirstName, out + PlayerFirstName);
  EncodeName(rec.LastName, out + PlayerLastName);
  out[PlayerSpare] = rec.Spare[0];
  out[PlayerSpare + 1] = rec.Spare[1];
  ZeroLinks(out + PlayerLinks);
}

void DecodePlayer(const std::uint8_t* in, PlayerRec& rec) {
  DecodeName(in + PlayerFirstName, rec.FirstName);
  DecodeName(in + PlayerLastName, rec.LastName);
  // Carried as they are, so that a load and a save give back the same two bytes.
  rec.Spare[0] = in[PlayerSpare];
  rec.Spare[1] = in[PlayerSpare + 1];
}

void EncodeCourse(const CourseRec& rec, std::uint8_t* out) {
  EncodeName(rec.Name, out + CourseName);
  EncodeReal(rec.Rating, out + CourseRating);
  ZeroLinks(out + CourseLinks);
}

void DecodeCourse(const std::uint8_t* in, CourseRec& rec) {
  DecodeName(in + CourseName, rec.Name);
  DecodeReal(in + CourseRating, rec.Rating);
}

void EncodeGame(const GameRec& rec, std::uint8_t* out) {
  EncodeName(rec.FirstName, out + GameFirstName);
  EncodeName(rec.LastName, out + GameLastName);
  EncodeName(rec.CourseName, out + GameCourseName);
  // The numbers start at odd offsets, 39 to 47, which writing byte by byte allows on any
  // alignment.
  EncodeInt16(rec.Month, out + GameMonth);
  EncodeInt16(rec.Day, out + GameDay);
  EncodeInt16(rec.Year, out + GameYear);
  EncodeInt16(rec.Score, out + GameScore);
  EncodeInt16(rec.Handicap, out + GameHandicap);
  EncodeReal(rec.Differential, out + GameDifferential);
  out[GameHcpStatus] = rec.HcpStatus;
  ZeroLinks(out + GameLinks);
}

// Nothing here can fail or judges a value: dates, scores and status come out as the bytes hold
// them.
void DecodeGame(const std::uint8_t* in, GameRec& rec) {
  DecodeName(in + GameFirstName, rec.FirstName);
  DecodeName(in + GameLastName, rec.LastName);
  DecodeName(in + GameCourseName, rec.CourseName);
  rec.Month = DecodeInt16(in + GameMonth);
  rec.Day = DecodeInt16(in + GameDay);
  rec.Year = DecodeInt16(in + GameYear);
  rec.Score = DecodeInt16(in + GameScore);
  rec.Handicap = DecodeInt16(in + GameHandicap);
  DecodeReal(in + GameDifferential, rec.Differential);
  rec.HcpStatus = in[GameHcpStatus];
}
