// Reading the header row.
#include "exchange/import_header.h"

#include "exchange/import_fields.h"

namespace {
// Why a header may lack the columns it seems to hold: a file in another
// character set, or fields separated by something else than commas (a
// spreadsheet's semicolons in a country with decimal commas, or tabs).
std::string HeaderHint(const CsvRecord& header) {
  bool semicolons = false, tabs = false;
  for (const std::string& field : header.Fields) {
    if (!IsUtf8(field) || field.find('\0') != std::string::npos)
      return std::string("; the file is not UTF-8 text: ") + SaveAsUtf8;
    semicolons = semicolons || field.find(';') != std::string::npos;
    tabs = tabs || field.find('\t') != std::string::npos;
  }
  if (!semicolons && !tabs) return "";
  return std::string("; its fields are separated by ") + (semicolons ? "semicolons" : "tabs") +
         ": save it as CSV with commas between the fields";
}
}  // namespace

bool ReadHeader(const CsvRecord& header, Columns& columns, CsvFault& fault) {
  columns.Count = header.Fields.size();
  for (std::size_t i = 0; i < header.Fields.size(); ++i)
    if (!columns.At.emplace(header.Fields[i], i).second && !header.Fields[i].empty()) {
      fault = {header.Line, "column " + Quoted(header.Fields[i]) + " appears twice in the header"};
      return false;
    }
  return true;
}

bool FindColumns(const CsvRecord& header, const Columns& columns,
                 std::span<const std::string_view> names, std::size_t* at, CsvFault& fault) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    auto found = columns.At.find(std::string(names[i]));
    if (found == columns.At.end()) {
      std::string needed;
      for (std::string_view name : names) {
        if (!needed.empty()) needed += ',';
        needed += name;
      }
      fault = {header.Line, "the header has no column " + Quoted(names[i]) + " (it needs " +
                                needed + ")" + HeaderHint(header)};
      return false;
    }
    at[i] = found->second;
  }
  return true;
}
