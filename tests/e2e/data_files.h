// Data files for whole-session tests, written byte by byte as the program
// reads them: 36-byte players, 27-byte courses, 64-byte games, names as a
// length byte and 12 characters, 16-bit little-endian integers, 6-byte reals.
// Header only, so the tests need nothing of the program's own library.
#pragma once

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace data_files {

inline void PutName(std::string& bytes, std::string_view name) {
  bytes.push_back(static_cast<char>(name.size()));
  std::string field(12, '\0');
  field.replace(0, name.size(), name);
  bytes += field;
}

inline void PutInt(std::string& bytes, int value) {
  auto word = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
  bytes.push_back(static_cast<char>(word & 0xFF));
  bytes.push_back(static_cast<char>(word >> 8));
}

// The 6-byte real: exponent with bias 129, then 39 fraction bits and the
// sign in the top bit, low byte first.
inline void PutReal(std::string& bytes, double value) {
  if (value == 0) {
    bytes.append(6, '\0');
    return;
  }
  int exponent = 0;
  double mantissa = std::frexp(std::fabs(value), &exponent);  // [0.5, 1)
  auto fraction = static_cast<std::uint64_t>(std::llround((mantissa * 2 - 1) * 549755813888.0));
  if (fraction >> 39) fraction = 0, ++exponent;  // rounded up to the next power of two
  std::uint64_t word = fraction | (value < 0 ? std::uint64_t{1} << 39 : 0);
  bytes.push_back(static_cast<char>(exponent - 1 + 129));
  for (int i = 0; i < 5; ++i) bytes.push_back(static_cast<char>((word >> (8 * i)) & 0xFF));
}

inline std::string PlayerBytes(std::string_view first, std::string_view last) {
  std::string bytes;
  PutName(bytes, first);
  PutName(bytes, last);
  bytes.append(2 + 8, '\0');  // spare, links
  return bytes;
}

inline std::string CourseBytes(std::string_view name, double rating) {
  std::string bytes;
  PutName(bytes, name);
  PutReal(bytes, rating);
  bytes.append(8, '\0');
  return bytes;
}

struct GameBytesRec {
  std::string_view First, Last, Course;
  int Month = 1, Day = 1, Year = 1990, Score = 90, Handicap = 0;
  double Differential = 0;
  int HcpStatus = 0;
};

inline std::string GameBytes(const GameBytesRec& g) {
  std::string bytes;
  PutName(bytes, g.First);
  PutName(bytes, g.Last);
  PutName(bytes, g.Course);
  for (int value : {g.Month, g.Day, g.Year, g.Score, g.Handicap}) PutInt(bytes, value);
  PutReal(bytes, g.Differential);
  bytes.push_back(static_cast<char>(g.HcpStatus));
  bytes.append(8, '\0');
  return bytes;
}

// Replaces the file dir/name with bytes; false when it cannot be written.
inline bool WriteDataFile(const std::string& dir, const char* name, const std::string& bytes) {
  std::ofstream out(dir + "/" + name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

inline std::string ReadDataFile(const std::string& dir, const char* name) {
  std::ifstream in(dir + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace data_files
