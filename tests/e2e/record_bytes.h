// What the whole-session tests need to type dialogues and to read the data
// files back: prompts waited for at the cursor, a small decoder of the three
// record layouts (names, little-endian integers, 6-byte reals) and the game
// line as the window and the listings show it. Header only; nothing of the
// program's own library is used, so its faults cannot hide here.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "harness.h"

namespace record_bytes {

// ---- typing dialogues ----

// The cells left of the cursor on its row, ASCII (other glyphs read as '?').
inline std::string TextBeforeCursor(const Session& session) {
  int column = 0, row = 0;
  CursorAt(session, column, row);
  std::string text;
  for (int c = 1; c < column; ++c) {
    char32_t ch = CellAt(session, c, row).Ch;
    text.push_back(ch >= 32 && ch < 127 ? static_cast<char>(ch) : '?');
  }
  return text;
}

inline bool AtPrompt(const Session& session, std::string_view prompt) {
  std::string text = TextBeforeCursor(session);
  return text.size() >= prompt.size() && text.compare(text.size() - prompt.size(), prompt.size(), prompt) == 0;
}

// One question of a dialogue and the keys the user answers it with.
struct Step {
  std::string Prompt;
  std::string Keys;
};

// Waits for each prompt at the cursor, then types its answer.
inline ::testing::AssertionResult Type(Session& session, const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    if (!WaitUntil(session, [&] { return AtPrompt(session, step.Prompt); }))
      return ::testing::AssertionFailure() << "no prompt \"" << step.Prompt << "\" at the cursor; screen:\n"
                                           << ScreenText(session);
    TypeText(session, step.Keys);
  }
  return ::testing::AssertionSuccess();
}

inline std::vector<Step> PlayerSteps(const std::string& first, const std::string& last) {
  return {{">  ", "p"},
          {"Player's first name:  ", first + "\r"},
          {"Player's last name:  ", last + "\r"},
          {"Is this correct (Y/N)?  ", "y"}};
}

inline std::vector<Step> CourseSteps(const std::string& name, const std::string& rating) {
  return {{">  ", "c"},
          {"Name of course:  ", name + "\r"},
          {"Course rating:  ", rating + "\r"},
          {"Is this correct (Y/N)?  ", "y"}};
}

// A game's answers as typed; "/" or "0" where a secretary repeats.
struct GameKeys {
  std::string Month, Day, Year, Player, Course, Score;
};

inline std::vector<Step> GameSteps(const GameKeys& keys) {
  return {{">  ", "g"},
          {"Month:  ", keys.Month + "\r"},
          {"Day:  ", keys.Day + "\r"},
          {"Year:  ", keys.Year + "\r"},
          {"Player (number):  ", keys.Player + "\r"},
          {"Course (number):  ", keys.Course + "\r"},
          {"Score:  ", keys.Score + "\r"},
          {"Is this correct (Y/N)?  ", "y"}};
}

// ---- building expected bytes ----

inline std::string Name13(std::string_view text) {
  std::string bytes(13, '\0');
  bytes[0] = static_cast<char>(text.size());
  bytes.replace(1, text.size(), text);
  return bytes;
}

inline std::string Int16(int value) {
  auto word = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
  return {static_cast<char>(word & 0xFF), static_cast<char>(word >> 8)};
}

inline std::string Bytes(std::initializer_list<unsigned> values) {
  std::string bytes;
  for (unsigned v : values) bytes.push_back(static_cast<char>(v));
  return bytes;
}

inline std::string Hex(std::string_view bytes) {
  std::string text;
  char cell[4];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(cell, sizeof cell, "%02X", static_cast<unsigned char>(bytes[i]));
    text += cell;
    text += (i % 16 == 15) ? '\n' : ' ';
  }
  return text;
}

// ---- decoding ----

inline std::string NameAt(std::string_view bytes, std::size_t offset) {
  auto length = static_cast<unsigned char>(bytes[offset]);
  return std::string(bytes.substr(offset + 1, length > 12 ? 12 : length));
}

inline int IntAt(std::string_view bytes, std::size_t offset) {
  auto word = static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[offset]) |
                                         static_cast<unsigned char>(bytes[offset + 1]) << 8);
  return static_cast<std::int16_t>(word);
}

// (-1)^s * 2^(e-129) * (1 + f/2^39); e = 0 is zero.
inline double RealAt(std::string_view bytes, std::size_t offset) {
  int exponent = static_cast<unsigned char>(bytes[offset]);
  if (exponent == 0) return 0;
  std::uint64_t word = 0;
  for (int i = 4; i >= 0; --i) word = word << 8 | static_cast<unsigned char>(bytes[offset + 1 + i]);
  double value = std::ldexp(1.0 + std::ldexp(static_cast<double>(word & ((std::uint64_t{1} << 39) - 1)), -39),
                            exponent - 129);
  return (word >> 39) ? -value : value;
}

struct PlayerRow {
  std::string First, Last;
};
struct CourseRow {
  std::string Name;
  double Rating = 0;
};
struct GameRow {
  std::string First, Last, Course;
  int Month = 0, Day = 0, Year = 0, Score = 0, Handicap = 0;
  double Differential = 0;
  int HcpStatus = 0;
};

inline std::vector<PlayerRow> DecodePlayers(std::string_view bytes) {
  std::vector<PlayerRow> rows;
  for (std::size_t at = 0; at + 36 <= bytes.size(); at += 36) rows.push_back({NameAt(bytes, at), NameAt(bytes, at + 13)});
  return rows;
}

inline std::vector<CourseRow> DecodeCourses(std::string_view bytes) {
  std::vector<CourseRow> rows;
  for (std::size_t at = 0; at + 27 <= bytes.size(); at += 27) rows.push_back({NameAt(bytes, at), RealAt(bytes, at + 13)});
  return rows;
}

inline std::vector<GameRow> DecodeGames(std::string_view bytes) {
  std::vector<GameRow> rows;
  for (std::size_t at = 0; at + 64 <= bytes.size(); at += 64) {
    GameRow g;
    g.First = NameAt(bytes, at);
    g.Last = NameAt(bytes, at + 13);
    g.Course = NameAt(bytes, at + 26);
    g.Month = IntAt(bytes, at + 39);
    g.Day = IntAt(bytes, at + 41);
    g.Year = IntAt(bytes, at + 43);
    g.Score = IntAt(bytes, at + 45);
    g.Handicap = IntAt(bytes, at + 47);
    g.Differential = RealAt(bytes, at + 49);
    g.HcpStatus = static_cast<unsigned char>(bytes[at + 55]);
    rows.push_back(g);
  }
  return rows;
}

// The 70 columns of a game as every list shows it. Differentials in these
// tests are whole or half numbers, so one decimal needs no rounding.
inline std::string GameLine(const GameRow& g) {
  std::string name = g.First + " " + g.Last;
  if (name.size() > 17) name.resize(17);
  char hcp[8] = "      ";
  if (g.HcpStatus == 1) std::snprintf(hcp, sizeof hcp, "    - ");
  if (g.HcpStatus == 2) std::snprintf(hcp, sizeof hcp, "%5d*", g.Handicap);
  if (g.HcpStatus == 3) std::snprintf(hcp, sizeof hcp, "%5d ", g.Handicap);
  char line[96];
  std::snprintf(line, sizeof line, "%2d/%2d/%4d   %-20s%-12s%4d    %5.1f  %s    ", g.Month, g.Day, g.Year,
                name.c_str(), g.Course.c_str(), g.Score, g.Differential, hcp);
  return line;
}

// Columns from..to of a screen row, ASCII as in TextBeforeCursor.
inline std::string Cells(const Session& session, int row, int from, int to) {
  std::string text;
  for (int c = from; c <= to; ++c) {
    char32_t ch = CellAt(session, c, row).Ch;
    text.push_back(ch >= 32 && ch < 127 ? static_cast<char>(ch) : '?');
  }
  return text;
}

}  // namespace record_bytes
