// Outside input as every message of the export, the import, the print and
// -C shows it: a field of a file, a file's or a folder's name. A terminal
// takes some bytes as orders (ESC [ 2 J clears the screen, ESC ] 0 sets
// the window's title, a NUL cuts a C string short), so no message ever
// writes a byte of its input raw: whatever is not a printable character
// is shown escaped, and a long text is cut.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// How many characters of outside text a message shows at most: a field of
// a CSV file (a name holds 12, a date 10), and a file's or a folder's name.
// Longer text is cut there and "..." put after it.
inline constexpr std::size_t ShownFieldLength = 40;
inline constexpr std::size_t ShownPathLength = 160;

// bytes as a message may show them: printable UTF-8 characters as they are,
// a backslash as "\\", and as "\x1b" and the like each byte of a control
// character (C0, DEL, C1), of a character that reorders or breaks lines
// (the bidirectional marks, U+2028, U+2029) and of anything that is not
// UTF-8. At most `most` characters of bytes (an escaped byte counts as
// one), then "..." when more follow.
std::string ShownText(std::string_view bytes, std::size_t most = ShownFieldLength);

// The folder that -C named, as the command line gave it: each -C joined to
// the ones before as make -C goes into them in turn (an absolute one starts
// afresh); empty without -C. Only main writes it, before a mode runs.
extern std::string ShownFolder;
void NoteShownFolder(std::string_view directory);

// A file's name as a message shows it: in the folder -C named, where a
// relative name was looked for ("club/players.csv"), and escaped.
std::string ShownFile(std::string_view name);
