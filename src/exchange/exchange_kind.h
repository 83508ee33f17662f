// What an export or an import is about, and the CSV columns of each kind:
// the header names an export writes and an import reads.
#pragma once

#include <string_view>

enum class ExchangeKind { Players, Courses, Games, Handicaps };

// "players", "courses", "games", "handicaps"; false for any other word.
bool KindFromWord(std::string_view word, ExchangeKind& kind);
// The kind's word, and its singular for messages ("player").
const char* KindWord(ExchangeKind kind);
const char* KindSingular(ExchangeKind kind);

namespace column {
inline constexpr std::string_view FirstName = "first_name";
inline constexpr std::string_view LastName = "last_name";
inline constexpr std::string_view Name = "name";  // a course's
inline constexpr std::string_view Rating = "rating";
inline constexpr std::string_view Date = "date";
inline constexpr std::string_view Course = "course";
inline constexpr std::string_view Score = "score";
inline constexpr std::string_view Differential = "differential";
inline constexpr std::string_view Handicap = "handicap";
inline constexpr std::string_view HandicapStatus = "handicap_status";
inline constexpr std::string_view Games = "games";
inline constexpr std::string_view LatestGame = "latest_game";
inline constexpr std::string_view LatestWorkedOut = "latest_worked_out";
}  // namespace column
