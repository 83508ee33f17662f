// CSV fields and rows; the quoting is libcsv's.
#include "exchange/csv_out.h"

#include <csv.h>

namespace {
// Builds CSV text by appending to a caller's string, field by field and then the row's end; plain
// fields are copied as they are, the others pass through libcsv.
bool NeedsQuotes(std::string_view field) {
  if (field.empty()) return false;
  if (field.front() == ' ' || field.back() == ' ') return true;
  for (char c : field)
    if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
  return false;
}
}  // namespace

void AppendCsvField(std::string& row, std::string_view field, bool first) {
  if (!first) row += ',';
  if (!NeedsQuotes(field)) {
    row += field;
    return;
  }
  // csv_write wants room for the quotes and every doubled quote.
  const std::size_t start = row.size();
  // Two quotes alone, the worst kind of field, take 2 * 2 + 2 = 6 bytes; the second resize drops
  // what was not used.
  row.resize(start + 2 * field.size() + 2);
  std::size_t written = csv_write(row.data() + start, row.size() - start, field.data(), field.size());
  row.resize(start + written);
}

void EndCsvRow(std::string& row) { row += "\r\n"; }

void AppendCsvRow(std::string& out, std::initializer_list<std::string_view> fields) {
  bool first = true;
  for (std::string_view field : fields) {
    AppendCsvField(out, field, first);
    first = false;
  }
  EndCsvRow(out);
}
