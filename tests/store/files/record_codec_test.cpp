// The byte images of the three records: golden bytes field by field, the
// ignored bytes written as zeros and Spare carried through.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "store/files/record_codec.h"

namespace {
using Bytes = std::vector<std::uint8_t>;

// A 13-byte name field: length, characters, zeros.
Bytes NameField(const char* text) {
  Bytes field(13, 0);
  std::size_t len = std::char_traits<char>::length(text);
  field[0] = static_cast<std::uint8_t>(len);
  for (std::size_t i = 0; i < len; ++i) field[1 + i] = static_cast<std::uint8_t>(text[i]);
  return field;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(RecordCodecTest, PlayerImage) {
  PlayerRec rec;
  rec.FirstName = MakeName("Ann");
  rec.LastName = MakeName("Worthington-S");  // cut to 12
  rec.Spare[0] = 0xAB;
  rec.Spare[1] = 0xCD;
  rec.Prev = rec.Next = &rec;
  Bytes image(PlayerRecordSize);
  EncodePlayer(rec, image.data());
  EXPECT_EQ(image, Join({NameField("Ann"), NameField("Worthington-"), {0xAB, 0xCD}, Bytes(8, 0)}));
}

TEST(RecordCodecTest, CourseImage) {
  CourseRec rec;
  rec.Name = MakeName("Pine Valley");
  rec.Rating = Real48{{0x87, 0, 0, 0, 0, 0x11}};
  rec.Prev = rec.Next = &rec;
  Bytes image(CourseRecordSize);
  EncodeCourse(rec, image.data());
  EXPECT_EQ(image, Join({NameField("Pine Valley"), {0x87, 0, 0, 0, 0, 0x11}, Bytes(8, 0)}));
}

TEST(RecordCodecTest, GameImage) {
  GameRec rec;
  rec.FirstName = MakeName("Ann");
  rec.LastName = MakeName("Lee");
  rec.CourseName = MakeName("Dunes");
  rec.Month = 7;
  rec.Day = 14;
  rec.Year = 2023;
  rec.Score = 85;
  rec.Handicap = -3;
  rec.Differential = Real48{{0x82, 0, 0, 0, 0, 0xA0}};
  rec.HcpStatus = 2;
  rec.Prev = rec.Next = &rec;
  Bytes image(GameRecordSize);
  EncodeGame(rec, image.data());
  EXPECT_EQ(image, Join({NameField("Ann"), NameField("Lee"), NameField("Dunes"),
                         {0x07, 0x00, 0x0E, 0x00, 0xE7, 0x07, 0x55, 0x00, 0xFD, 0xFF},
                         {0x82, 0, 0, 0, 0, 0xA0},
                         {0x02},
                         Bytes(8, 0)}));

  GameRec back;
  DecodeGame(image.data(), back);
  EXPECT_EQ(NameText(back.CourseName), "Dunes");
  EXPECT_EQ(back.Year, 2023);
  EXPECT_EQ(back.Handicap, -3);
  EXPECT_EQ(back.Differential, rec.Differential);
  EXPECT_EQ(back.HcpStatus, 2);
  EXPECT_EQ(back.Prev, nullptr);  // links are the list's business
}

// A record as another writer may have left it: bytes after the names and in
// the links are not zero. Reading ignores them, writing puts zeros there, and
// Spare survives.
TEST(RecordCodecTest, IgnoredBytesBecomeZerosAndSpareIsKept) {
  Bytes file = Join({NameField("Bo"), NameField("Kay"), {0x12, 0x34}, Bytes(8, 0xEE)});
  file[5] = 'x';        // after "Bo"
  file[13 + 12] = 'y';  // last byte of the last name field
  PlayerRec rec;
  DecodePlayer(file.data(), rec);
  EXPECT_EQ(NameText(rec.FirstName), "Bo");
  EXPECT_EQ(NameText(rec.LastName), "Kay");
  EXPECT_TRUE(NamesIdentical(rec.FirstName, MakeName("Bo")));
  Bytes image(PlayerRecordSize);
  EncodePlayer(rec, image.data());
  EXPECT_EQ(image, Join({NameField("Bo"), NameField("Kay"), {0x12, 0x34}, Bytes(8, 0)}));
}

TEST(RecordCodecTest, LengthAboveTwelveReadsAndWritesAsTwelve) {
  Bytes file = Join({{200}, Bytes(12, 'Q'), {0x81, 0, 0, 0, 0, 0}, Bytes(8, 0)});
  CourseRec rec;
  DecodeCourse(file.data(), rec);
  EXPECT_EQ(NameText(rec.Name), "QQQQQQQQQQQQ");
  Bytes image(CourseRecordSize);
  EncodeCourse(rec, image.data());
  file[0] = 12;
  EXPECT_EQ(image, file);
}
}  // namespace
