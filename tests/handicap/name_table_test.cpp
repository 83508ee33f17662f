// Exact name keys: letter case counts, bytes beyond a name's length do not.
#include "handicap/name_table.h"

#include <gtest/gtest.h>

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
