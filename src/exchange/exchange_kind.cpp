// The words of the kinds.
#include "exchange/exchange_kind.h"

namespace {
// Maps each kind to its words and back through one table, searched by plural word but indexed by
// the enum's value.
struct KindWords {
  ExchangeKind Kind;
  const char* Word;
  const char* Singular;
};
// Rows must keep the enum's order: Games is 2 and reads Words[2], so a kind added out of step
// would get another's words.
constexpr KindWords Words[] = {{ExchangeKind::Players, "players", "player"},
                               {ExchangeKind::Courses, "courses", "course"},
                               {ExchangeKind::Games, "games", "game"},
                               {ExchangeKind::Handicaps, "handicaps", "handicap"}};
}  // namespace

bool KindFromWord(std::string_view word, ExchangeKind& kind) {
  for (const KindWords& words : Words)
    if (word == words.Word) {
      kind = words.Kind;
      return true;
    }
  return false;
}

const char* KindWord(ExchangeKind kind) { return Words[static_cast<int>(kind)].Word; }
const char* KindSingular(ExchangeKind kind) { return Words[static_cast<int>(kind)].Singular; }
