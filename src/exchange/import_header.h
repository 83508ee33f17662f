// The header row of an imported file: the columns it names, and where the
// ones a kind needs stand. A header that lacks one says why it may: a file
// in another character set, or fields separated by semicolons or tabs.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "exchange/csv_in.h"

struct Columns {
  std::unordered_map<std::string, std::size_t> At;  // by name
  std::size_t Count = 0;
};

// False, with the fault, for a name that stands twice.
bool ReadHeader(const CsvRecord& header, Columns& columns, CsvFault& fault);

// at[i] := the position of names[i]; false, with the fault naming the
// first one missing and all that are needed, when one is not there.
bool FindColumns(const CsvRecord& header, const Columns& columns,
                 std::span<const std::string_view> names, std::size_t* at, CsvFault& fault);
