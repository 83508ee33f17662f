// CSV records through libcsv's parser, fed a line at a time so that each
// record knows the line it began on.
#include "exchange/csv_in.h"

#include <csv.h>

namespace {
struct Reading {
  std::vector<CsvRecord>* Records = nullptr;
  CsvRecord Current;
  bool Open = false;  // a record has begun and not yet ended
};

void TakeField(void* field, std::size_t length, void* data) {
  auto* reading = static_cast<Reading*>(data);
  reading->Current.Fields.emplace_back(static_cast<const char*>(field), length);
}

void TakeRecord(int, void* data) {
  auto* reading = static_cast<Reading*>(data);
  reading->Records->push_back(std::move(reading->Current));
  reading->Current = CsvRecord{};
  reading->Open = false;
}

bool Blank(std::string_view line) { return line.find_first_not_of("\r\n") == std::string_view::npos; }

struct Parser {
  csv_parser Csv;
  Parser() { csv_init(&Csv, CSV_STRICT | CSV_STRICT_FINI); }
  ~Parser() { csv_free(&Csv); }
};
}  // namespace

bool ReadCsv(std::string_view text, std::vector<CsvRecord>& records, CsvFault& fault) {
  records.clear();
  Parser parser;
  Reading reading;
  reading.Records = &records;
  long line = 0;
  for (std::size_t start = 0; start < text.size();) {
    // A line ends at LF, CR LF, or a CR alone (as some spreadsheets write).
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos)
      end = text.size();
    else
      end += text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1;
    std::string_view piece = text.substr(start, end - start);
    ++line;
    if (!reading.Open && !Blank(piece)) {
      reading.Open = true;
      reading.Current.Line = line;
    }
    if (csv_parse(&parser.Csv, piece.data(), piece.size(), TakeField, TakeRecord, &reading) !=
        piece.size()) {
      int error = csv_error(&parser.Csv);
      fault = {line, error == CSV_EPARSE ? "a quote out of place (a quote inside a field must be "
                                           "doubled, and the field quoted)"
                                         : csv_strerror(error)};
      return false;
    }
    start = end;
  }
  if (csv_fini(&parser.Csv, TakeField, TakeRecord, &reading) != 0) {
    int error = csv_error(&parser.Csv);
    fault = {reading.Current.Line, error == CSV_EPARSE ? "a quoted field is never closed"
                                                       : csv_strerror(error)};
    return false;
  }
  return true;
}
