// The byte images of the three records in the data files, encoded and
// decoded field by field, little-endian; no struct memory goes to disk.
//
// golf.plr, 36 bytes:  0 FirstName(13)  13 LastName(13)  26 Spare(2)
//                      28 Prev(4)  32 Next(4)
// golf.crs, 27 bytes:  0 Name(13)  13 Rating(6)  19 Prev(4)  23 Next(4)
// golf.gam, 64 bytes:  0 FirstName(13)  13 LastName(13)  26 CourseName(13)
//                      39 Month(2)  41 Day(2)  43 Year(2)  45 Score(2)
//                      47 Handicap(2)  49 Differential(6)  55 HcpStatus(1)
//                      56 Prev(4)  60 Next(4)
// A Name12 is a length byte and 12 character bytes. Writers put zeros in the
// link fields and after a name's last character; readers ignore both, and
// the link fields are set afresh when a record is linked into its list.
#pragma once

#include <cstddef>
#include <cstdint>

#include "store/lists/records.h"

inline constexpr std::size_t PlayerRecordSize = 36;
inline constexpr std::size_t CourseRecordSize = 27;
inline constexpr std::size_t GameRecordSize = 64;

namespace record_layout {
inline constexpr std::size_t NameSize = 13;
inline constexpr std::size_t LinkSize = 4;

inline constexpr std::size_t PlayerFirstName = 0;
inline constexpr std::size_t PlayerLastName = 13;
inline constexpr std::size_t PlayerSpare = 26;
inline constexpr std::size_t PlayerLinks = 28;

inline constexpr std::size_t CourseName = 0;
inline constexpr std::size_t CourseRating = 13;
inline constexpr std::size_t CourseLinks = 19;

inline constexpr std::size_t GameFirstName = 0;
inline constexpr std::size_t GameLastName = 13;
inline constexpr std::size_t GameCourseName = 26;
inline constexpr std::size_t GameMonth = 39;
inline constexpr std::size_t GameDay = 41;
inline constexpr std::size_t GameYear = 43;
inline constexpr std::size_t GameScore = 45;
inline constexpr std::size_t GameHandicap = 47;
inline constexpr std::size_t GameDifferential = 49;
inline constexpr std::size_t GameHcpStatus = 55;
inline constexpr std::size_t GameLinks = 56;
}  // namespace record_layout

// Each Encode fills exactly its record size in out; each Decode reads exactly
// its record size from in and leaves the record's links alone.
void EncodePlayer(const PlayerRec& rec, std::uint8_t* out);
void DecodePlayer(const std::uint8_t* in, PlayerRec& rec);
void EncodeCourse(const CourseRec& rec, std::uint8_t* out);
void DecodeCourse(const std::uint8_t* in, CourseRec& rec);
void EncodeGame(const GameRec& rec, std::uint8_t* out);
void DecodeGame(const std::uint8_t* in, GameRec& rec);
