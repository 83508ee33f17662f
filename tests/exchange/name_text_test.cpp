// Names between code page 437 and UTF-8: every byte there and back, and
// the text an import must refuse.
#include <gtest/gtest.h>

#include <string>

#include "exchange/name_text.h"
#include "shell/console/cp437.h"

TEST(NameTextTest, EveryByteButZeroComesBackFromItsGlyph) {
  for (int b = 1; b <= 255; ++b) {
    const std::string byte(1, static_cast<char>(b));
    std::string back, fault;
    ASSERT_TRUE(Utf8ToCp437(Cp437ToUtf8(byte), back, fault)) << b << ": " << fault;
    EXPECT_EQ(back, byte) << b;
  }
}

TEST(NameTextTest, ControlBytesBecomeTheirPicturesAndZeroABlank) {
  EXPECT_EQ(Cp437ToUtf8(std::string("\x01" "a\x7F" "\xFF", 4)), "\u263A" "a" "\u2302" "\u00A0");
  EXPECT_EQ(Cp437ToUtf8(std::string("A\0B", 3)), "A B");
  EXPECT_EQ(NameToUtf8(MakeName("M\x81ller")), "M\u00FCller");
}

TEST(NameTextTest, TextWithoutABytePerCharacterIsRefusedSayingWhy) {
  struct Case {
    std::string Text, Fault;
  } cases[] = {
      {"\u20AC", "holds U+20AC, a character code page 437 lacks"},  // the euro sign
      {"a\tb", "holds U+0009, a character code page 437 lacks"},     // raw control characters
      {"\x7F", "holds U+007F, a character code page 437 lacks"},
      {"\U0001F600", "holds U+1F600, a character code page 437 lacks"},
      {"\xC3", "is not UTF-8 text"},              // cut short
      {"\xA9", "is not UTF-8 text"},              // a continuation alone
      {"\xC0\xA0", "is not UTF-8 text"},          // overlong blank
      {"\xED\xA0\x80", "is not UTF-8 text"},      // a surrogate
      {"\xF4\x90\x80\x80", "is not UTF-8 text"},  // beyond U+10FFFF
      {"\xE2\x98", "is not UTF-8 text"},
  };
  for (const Case& c : cases) {
    std::string bytes, fault;
    EXPECT_FALSE(Utf8ToCp437(c.Text, bytes, fault)) << c.Fault;
    EXPECT_EQ(fault, c.Fault);
  }
  std::string bytes, fault;
  ASSERT_TRUE(Utf8ToCp437("Öst ½ ╔", bytes, fault)) << fault;
  EXPECT_EQ(bytes, "\x99st \xAB \xC9");
}
