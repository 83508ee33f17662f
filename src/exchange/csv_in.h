// Reading CSV (RFC 4180: commas, fields in double quotes with their quotes
// doubled, CR LF or LF line ends) with libcsv in its strict mode, each
// record with the line it begins on (lines end at LF, CR LF or a CR alone).
// Blank lines between records are skipped; blanks around an unquoted field
// are dropped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct CsvRecord {
  long Line = 0;  // 1-based, where the record begins
  std::vector<std::string> Fields;
};

struct CsvFault {
  long Line = 0;
  std::string What;
};

// All records of text, in order. False, with fault naming the line, for a
// quote out of place or a quoted field never closed (and when there is no
// memory for the records).
bool ReadCsv(std::string_view text, std::vector<CsvRecord>& records, CsvFault& fault);
