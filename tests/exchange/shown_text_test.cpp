// Outside text as messages show it: what is cut where, and the names of
// files in the folder -C named. (Each kind of byte that is escaped is in
// the import's refusals, import_records_test.cpp.)
#include "exchange/shown_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(ShownTextTest, TextIsCutAfterItsLengthInCharactersWithDotsAfter) {
  struct Case {
    std::string Text;
    std::size_t Most;
    std::string Shown;
  } cases[] = {
      {"abc", 3, "abc"},
      {"abcd", 3, "abc..."},
      {"\u00E9\u00E9\u00E9\u00E9", 3, "\u00E9\u00E9\u00E9..."},  // characters, not bytes
      {"\x1B\x1B\x1B\x1B", 3, "\\x1b\\x1b\\x1b..."},              // an escaped byte is one
      {"\xE9\xE9\xE9", 3, "\\xe9\\xe9\\xe9"},
      {"", 3, ""},
      {std::string(ShownFieldLength, 'x') + "y", ShownFieldLength,
       std::string(ShownFieldLength, 'x') + "..."},
  };
  for (const Case& c : cases) EXPECT_EQ(ShownText(c.Text, c.Most), c.Shown) << c.Text;
}

TEST(ShownTextTest, AFileIsNamedInTheFolderMinusCNamed) {
  struct Case {
    std::vector<std::string> Folders;  // each -C in turn
    std::string File, Shown;
  } cases[] = {
      {{}, "players.csv", "players.csv"},
      {{"club"}, "players.csv", "club/players.csv"},
      {{"club/"}, "golf.jnl", "club/golf.jnl"},
      {{"/x", "club"}, "p.csv", "/x/club/p.csv"},
      {{"a", "/x/club"}, "p.csv", "/x/club/p.csv"},  // an absolute one starts afresh
      {{"club"}, "/tmp/p.csv", "/tmp/p.csv"},        // an absolute file is where it says
      {{"c\x1B[2J"}, "p\n.csv", "c\\x1b[2J/p\\x0a.csv"},
  };
  for (const Case& c : cases) {
    ShownFolder.clear();
    for (const std::string& folder : c.Folders) NoteShownFolder(folder);
    EXPECT_EQ(ShownFile(c.File), c.Shown) << c.File;
  }
  ShownFolder.clear();
}
