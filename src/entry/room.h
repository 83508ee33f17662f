// The free-memory test the three add dialogues make before their first
// prompt: room for one more record of a list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// True when one more record of size bytes can be created and the list's
// count (16-bit, at most MaxRecords) can take it. Otherwise writes refusal,
// ends the line, beeps and returns false.
bool RoomForOneMore(std::int16_t count, std::size_t size, std::string_view refusal);
