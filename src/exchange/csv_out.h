// Writing CSV as RFC 4180 has it: fields separated by commas, rows ended by
// CR LF, a field quoted (its quotes doubled) when it holds a comma, a
// quote, a line end, or a blank at either end that a reader might trim.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Appends field to row, after a comma unless it is the row's first.
void AppendCsvField(std::string& row, std::string_view field, bool first = false);
// Ends the row with CR LF.
void EndCsvRow(std::string& row);
// A whole row of fields.
void AppendCsvRow(std::string& out, std::initializer_list<std::string_view> fields);
