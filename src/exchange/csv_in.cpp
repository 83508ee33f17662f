// CSV records through libcsv's parser, fed a line at a time so that each
// record knows the line it began on, and handed on one by one, so that no
// file is ever held as records.
#include "exchange/csv_in.h"

#include <csv.h>

namespace {
struct Reading {
  const CsvTake* Take = nullptr;
  CsvFault* Fault = nullptr;
  CsvRecord Current;  // its fields' memory serves every record
  std::size_t Count = 0;  // fields of the current record
  bool Open = false;      // a record has begun and not yet ended
  bool Stopped = false;   // the take said no: the rest is passed over
};

void TakeField(void* field, std::size_t length, void* data) {
  auto* reading = static_cast<Reading*>(data);
  if (reading->Stopped) return;
  std::vector<std::string>& fields = reading->Current.Fields;
  if (reading->Count == fields.size()) fields.emplace_back();
  fields[reading->Count++].assign(static_cast<const char*>(field), length);
}

void TakeRecord(int, void* data) {
  auto* reading = static_cast<Reading*>(data);
  reading->Open = false;
  if (reading->Stopped) return;
  reading->Current.Fields.resize(reading->Count);
  reading->Stopped = !(*reading->Take)(reading->Current, *reading->Fault);
  reading->Count = 0;
}

bool Blank(std::string_view line) { return line.find_first_not_of("\r\n") == std::string_view::npos; }

struct Parser {
  csv_parser Csv;
  Parser() { csv_init(&Csv, CSV_STRICT | CSV_STRICT_FINI); }
  ~Parser() { csv_free(&Csv); }
};
}  // namespace

bool ReadCsv(std::string_view text, const CsvTake& take, CsvFault& fault) {
  Parser parser;
  Reading reading;
  reading.Take = &take;
  reading.Fault = &fault;
  long line = 0;
  for (std::size_t start = 0; start < text.size();) {
    // A line ends at LF, CR LF, or a CR alone (as some spreadsheets write).
    std::size_t end = start;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
    if (end < text.size())
      end += text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1;
    std::string_view piece = text.substr(start, end - start);
    ++line;
    if (!reading.Open && !Blank(piece)) {
      reading.Open = true;
      reading.Current.Line = line;
    }
    const std::size_t parsed =
        csv_parse(&parser.Csv, piece.data(), piece.size(), TakeField, TakeRecord, &reading);
    if (reading.Stopped) return false;
    if (parsed != piece.size()) {
      int error = csv_error(&parser.Csv);
      fault = {line, error == CSV_EPARSE ? "a quote out of place (a quote inside a field must be "
                                           "doubled, and the field quoted)"
                                         : csv_strerror(error)};
      return false;
    }
    start = end;
  }
  const int finished = csv_fini(&parser.Csv, TakeField, TakeRecord, &reading);
  if (reading.Stopped) return false;
  if (finished != 0) {
    int error = csv_error(&parser.Csv);
    fault = {reading.Current.Line, error == CSV_EPARSE ? "a quoted field is never closed"
                                                       : csv_strerror(error)};
    return false;
  }
  return true;
}
