// Reading CSV (RFC 4180: commas, fields in double quotes with their quotes
// doubled, CR LF or LF line ends) with libcsv in its strict mode, each
// record with the line it begins on (lines end at LF, CR LF or a CR alone).
// Blank lines between records are skipped; blanks around an unquoted field
// are dropped.
#pragma once

#include <functional>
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

// Hands each record of text to take as soon as it is read, in order; take
// may keep nothing of it but copies. A take that returns false (having set
// the fault) stops the reading. False, with fault naming the line, also for
// a quote out of place or a quoted field never closed.
using CsvTake = std::function<bool(const CsvRecord& record, CsvFault& fault)>;
bool ReadCsv(std::string_view text, const CsvTake& take, CsvFault& fault);
