// Exact name keys: letter case counts, bytes beyond a name's length do not.
#include "handicap/name_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
Name12 WithJunk(std::string_view text, char junk) {
  Name12 name = MakeName(text);
  for (int i = name.Len; i < NameCapacity; ++i) name.Ch[i] = junk;
  return name;
}

TEST(NameTable, KeysMatchExactlyTheIdenticalNames) {
  struct Case {
    const char* First1;
    const char* Last1;
    const char* First2;
    const char* Last2;
    bool Same;
  };
  const Case cases[] = {
      {"Ann", "Lee", "Ann", "Lee", true},
      {"Ann", "Lee", "ann", "Lee", false},
      {"Ann", "Lee", "Ann", "LEE", false},
      {"Ann", "Lee", "Lee", "Ann", false},        // names swapped
      {"AnnL", "ee", "Ann", "Lee", false},        // same bytes, split elsewhere
      {"", "Lee", "", "Lee", true},
      {"Annabelle Jo", "Featherstone", "Annabelle Jo", "Featherstone", true},  // 12 each
      {"Annabelle Jo", "Featherstone", "Annabelle Ja", "Featherstone", false},
      {"Ann", "Featherstonf", "Ann", "Featherstone", false},  // last byte of 12
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.First1) + " " + c.Last1 + " / " + c.First2 + " " + c.Last2);
    NameKey a = MakeNameKey(WithJunk(c.First1, 'x'), WithJunk(c.Last1, 'y'));
    NameKey b = MakeNameKey(WithJunk(c.First2, 'q'), WithJunk(c.Last2, '\0'));
    EXPECT_EQ(a == b, c.Same);

    NameTable table;
    ResetNameTable(table, 2);
    EXPECT_TRUE(AddName(table, a, 0));
    EXPECT_FALSE(AddName(table, a, 5));  // the first value stays
    EXPECT_EQ(FindName(table, a), 0);
    EXPECT_EQ(FindName(table, b), c.Same ? 0 : -1);
    EXPECT_EQ(AddName(table, b, 1), !c.Same);
  }
}

TEST(NameTable, HoldsManyKeys) {
  NameTable table;
  ResetNameTable(table, 1000);
  for (int i = 0; i < 1000; ++i)
    ASSERT_TRUE(AddName(table, MakeNameKey(MakeName(std::to_string(i)), MakeName("Lee")), i));
  for (int i = 0; i < 1000; ++i)
    ASSERT_EQ(FindName(table, MakeNameKey(MakeName(std::to_string(i)), MakeName("Lee"))), i);
  EXPECT_EQ(FindName(table, MakeNameKey(MakeName("1000"), MakeName("Lee"))), -1);
}

// Keys whose home bucket is the first, more than a bucket holds: the
// later ones go on to the next bucket, and a search for an absent key with
// that home passes the full bucket too.
TEST(NameTable, KeysBeyondAFullBucketAreFound) {
  NameTable table;
  ResetNameTable(table, 12);
  std::vector<NameKey> home;  // ten keys in the first bucket, and one more not added
  for (int i = 0; home.size() < 11; ++i) {
    NameKey key = MakeNameKey(MakeName("P" + std::to_string(i)), MakeName("Lee"));
    if (FirstSlotOf(table, NameHash(key)) == table.Buckets.data()) home.push_back(key);
  }
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(AddName(table, home[static_cast<std::size_t>(i)], i));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(FindName(table, home[static_cast<std::size_t>(i)]), i);
  EXPECT_EQ(FindName(table, home[10]), -1);
}

// A record's key, read in place with the bytes after each name, is the key
// of its two names: junk within a name's 12 bytes, a length byte above 12
// and whatever follows the name do not count.
TEST(NameTable, KeyOfARecordIsTheKeyOfItsNames) {
  GameRec game;
  game.FirstName = WithJunk("Ann", 'x');
  game.LastName = WithJunk("Lee", 'y');
  game.CourseName = WithJunk("Oak", 'z');
  EXPECT_EQ(NameKeyOf(game), MakeNameKey(MakeName("Ann"), MakeName("Lee")));
  game.FirstName = MakeName("Maximiliaans");
  game.LastName = MakeName("Fotheringham");
  game.FirstName.Len = 13;
  game.LastName.Len = 255;
  game.CourseName.Len = 200;
  EXPECT_EQ(NameKeyOf(game), MakeNameKey(MakeName("Maximiliaans"), MakeName("Fotheringham")));
  PlayerRec player;
  player.FirstName = WithJunk("Bo", 'q');
  player.LastName = MakeName("Featherstone");
  player.Spare[0] = 7;
  EXPECT_EQ(NameKeyOf(player), MakeNameKey(MakeName("Bo"), MakeName("Featherstone")));
  EXPECT_FALSE(NameKeyOf(player) == MakeNameKey(MakeName("Bo"), MakeName("Featherston")));
}

// A length byte above 12 reads as 12, as GameOfPlayer reads it.
TEST(NameTable, LengthBytesAboveTwelveMeanTwelve) {
  Name12 first = MakeName("Maximiliaans"), last = MakeName("Fotheringham");
  for (std::uint8_t length : {13, 14, 255}) {
    Name12 longFirst = first, longLast = last;
    longFirst.Len = longLast.Len = length;
    EXPECT_EQ(MakeNameKey(longFirst, last), MakeNameKey(first, last));
    EXPECT_EQ(MakeNameKey(first, longLast), MakeNameKey(first, last));
    EXPECT_EQ(MakeNameKey(longFirst, longLast), MakeNameKey(first, last));
  }
  Name12 shorter = MakeName("Maximiliaan");
  EXPECT_FALSE(MakeNameKey(shorter, last) == MakeNameKey(first, last));
}
}  // namespace
