// CSV out and in: the quoting written, the records read with their lines,
// and the faults of a broken file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/csv_in.h"
#include "exchange/csv_out.h"

namespace {
using Fields = std::vector<std::string>;

// Every record read, or the fault.
bool ReadAll(const std::string& text, std::vector<CsvRecord>& records, CsvFault& fault) {
  // The callback accepts every record, so a false result can only come from a fault that the
  // reader itself found in the text.
  return ReadCsv(
      text,
      [&](const CsvRecord& record, CsvFault&) {
        records.push_back(record);
        return true;
      },
      fault);
}

// For texts that must be readable: a fault fails the test with its line and wording, and the
// records gathered up to it are still returned.
std::vector<CsvRecord> Read(const std::string& text) {
  std::vector<CsvRecord> records;
  CsvFault fault;
  EXPECT_TRUE(ReadAll(text, records, fault)) << fault.Line << ": " << fault.What;
  return records;
}
}  // namespace

TEST(CsvTest, FieldsAreQuotedOnlyWhenAReaderNeedsIt) {
  struct Case {
    std::string Field, Written;
  } cases[] = {
      {"Berg", "Berg"},         {"", ""},
      {"72.3", "72.3"},         {"O'Neil", "O'Neil"},
      {"a,b", "\"a,b\""},       {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""}, {"cr\r", "\"cr\r\""},
      {" lead", "\" lead\""},   {"trail ", "\"trail \""},
  };
  // Each field is checked twice, once for the exact text written and once by reading it back. The
  // round trip would catch quoting that looks right but loses an edge blank or a line end.
  for (const Case& c : cases) {
    std::string row;
    AppendCsvField(row, c.Field, true);
    EXPECT_EQ(row, c.Written) << c.Field;
    // What is written reads back as the field.
    std::vector<CsvRecord> back = Read(row + "\r\n");
    ASSERT_EQ(back.size(), c.Field.empty() ? 0u : 1u) << c.Field;  // an empty line is no record
    if (!back.empty()) {
      EXPECT_EQ(back[0].Fields, Fields{c.Field});
    }
  }
  std::string out;
  // The last field is empty, so the row ends with a comma directly before the line end. Without
  // that comma the reader would see two fields instead of three.
  AppendCsvRow(out, {"a", "b,c", ""});
  EXPECT_EQ(out, "a,\"b,c\",\r\n");
}

TEST(CsvTest, RecordsKnowTheLineTheyBeginOn) {
  std::vector<CsvRecord> records =
      Read("h1,h2\r\n\r\n a , b \n\"multi\nline\",x\n\"q\"\"q\",\"\"\nlast,row");
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[0].Line, 1);
  EXPECT_EQ(records[1].Line, 3);  // after a blank line, blanks around fields dropped
  EXPECT_EQ(records[1].Fields, (Fields{"a", "b"}));
  EXPECT_EQ(records[2].Line, 4);
  EXPECT_EQ(records[2].Fields, (Fields{"multi\nline", "x"}));
  EXPECT_EQ(records[3].Line, 6);
  EXPECT_EQ(records[3].Fields, (Fields{"q\"q", ""}));
  EXPECT_EQ(records[4].Line, 7);  // the last line needs no line end
  EXPECT_EQ(records[4].Fields, (Fields{"last", "row"}));
  EXPECT_EQ(Read("a,b\n1,2\n").size(), 2u);
  std::vector<CsvRecord> byCr = Read("a,b\r1,2\r\r3,4");  // CR alone ends a line too
  ASSERT_EQ(byCr.size(), 3u);
  EXPECT_EQ(byCr[1].Line, 2);
  EXPECT_EQ(byCr[2].Line, 4);
  EXPECT_TRUE(Read("").empty());
}

TEST(CsvTest, ATakeThatSaysNoStopsTheReadingWithItsFault) {
  int taken = 0;
  CsvFault fault;
  EXPECT_FALSE(ReadCsv(
      "a\nb\nc\n\"never closed\n",
      [&](const CsvRecord& record, CsvFault& stop) {
        ++taken;
        if (record.Fields[0] != "b") return true;
        stop = {record.Line, "no b"};
        return false;
      },
      fault));
  EXPECT_EQ(taken, 2);
  EXPECT_EQ(fault.Line, 2);
  EXPECT_EQ(fault.What, "no b");
}

TEST(CsvTest, AQuoteOutOfPlaceOrNeverClosedNamesItsLine) {
  struct Case {
    std::string Text;
    long Line;
    std::string What;
  } cases[] = {
      {"a,b\nx,\"y\"z\n", 2, "a quote out of place (a quote inside a field must be doubled, and the field quoted)"},
      {"a,b\nx,y\"z\n", 2, "a quote out of place (a quote inside a field must be doubled, and the field quoted)"},
      {"a,b\n1,2\n\"open,\nstill\nopen\n", 3, "a quoted field is never closed"},
  };
  for (const Case& c : cases) {
    std::vector<CsvRecord> records;
    CsvFault fault;
    EXPECT_FALSE(ReadAll(c.Text, records, fault)) << c.Text;
    EXPECT_EQ(fault.Line, c.Line) << c.Text;
    EXPECT_EQ(fault.What, c.What) << c.Text;
  }
}
