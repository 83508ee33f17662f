// Writes the data files of the whole-process timings into a directory,
// through the program's own record encoding:
//   empty     three empty files
//   full      32767 players, courses and games, in list order
//   reversed  the same records in reverse list order
//   handicaps 1000 players, one course and 32767 games of players drawn at
//             random, none with a handicap computed yet
// Usage: bench_files KIND DIR
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "store/lists/lists.h"
#include "store/files/record_codec.h"

namespace {
using Bytes = std::vector<std::uint8_t>;

std::string Numbered(const char* stem, int i, int digits) {
  char text[24];
  std::snprintf(text, sizeof text, "%s%0*d", stem, digits, i);
  return text;
}

template <typename Rec>
void Append(Bytes& file, const Rec& rec, void (*encode)(const Rec&, std::uint8_t*),
            std::size_t size) {
  file.resize(file.size() + size);
  encode(rec, file.data() + file.size() - size);
}

// The records of a file, first to last, in reverse order of records.
Bytes Reversed(const Bytes& file, std::size_t size) {
  Bytes out;
  for (std::size_t at = file.size(); at >= size; at -= size)
    out.insert(out.end(), file.begin() + static_cast<long>(at - size),
               file.begin() + static_cast<long>(at));
  return out;
}

GameRec Game(const Name12& first, const Name12& last, const Name12& course, int i, int score,
             double differential) {
  GameRec game;
  game.FirstName = first;
  game.LastName = last;
  game.CourseName = course;
  game.Year = static_cast<std::int16_t>(1950 + i / 336);
  game.Month = static_cast<std::int16_t>(1 + i / 28 % 12);
  game.Day = static_cast<std::int16_t>(1 + i % 28);
  game.Score = static_cast<std::int16_t>(score);
  game.Differential = DoubleToReal48(differential);
  return game;
}

bool Write(const std::string& dir, const char* name, const Bytes& bytes) {
  std::string path = dir + "/" + name;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && ok;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_files empty|full|reversed|handicaps DIR\n");
    return 2;
  }
  std::string kind = argv[1], dir = argv[2];
  Bytes players, courses, games;
  if (kind == "full" || kind == "reversed") {
    for (int i = 0; i < MaxRecords; ++i) {
      PlayerRec player;
      player.FirstName = MakeName(Numbered("First", i, 5));
      player.LastName = MakeName(Numbered("Last", i, 5));
      Append(players, player, EncodePlayer, PlayerRecordSize);
      CourseRec course;
      course.Name = MakeName(Numbered("Course", i, 5));
      course.Rating = DoubleToReal48(70.5);
      Append(courses, course, EncodeCourse, CourseRecordSize);
      int score = 70 + i % 40;
      Append(games, Game(player.FirstName, player.LastName, course.Name, i, score, score - 70.5),
             EncodeGame, GameRecordSize);
    }
    if (kind == "reversed") {
      players = Reversed(players, PlayerRecordSize);
      courses = Reversed(courses, CourseRecordSize);
      games = Reversed(games, GameRecordSize);
    }
  } else if (kind == "handicaps") {
    std::vector<PlayerRec> owners;
    for (int p = 0; p < 1000; ++p) {
      PlayerRec player;
      player.FirstName = MakeName(Numbered("Player", p, 4));
      player.LastName = MakeName("Golfer");
      Append(players, player, EncodePlayer, PlayerRecordSize);
      owners.push_back(player);
    }
    CourseRec course;
    course.Name = MakeName("Oak Hills");
    course.Rating = DoubleToReal48(70.4);
    Append(courses, course, EncodeCourse, CourseRecordSize);
    std::mt19937 rng(1);
    for (int i = 0; i < MaxRecords; ++i) {
      const PlayerRec& owner = owners[rng() % owners.size()];
      int score = 70 + static_cast<int>(rng() % 30);
      Append(games,
             Game(owner.FirstName, owner.LastName, course.Name, i, score,
                  score - 70.4 + static_cast<int>(rng() % 10) * 0.1),
             EncodeGame, GameRecordSize);
    }
  } else if (kind != "empty") {
    std::fprintf(stderr, "bench_files: no such kind of files: %s\n", kind.c_str());
    return 2;
  }
  if (!Write(dir, "golf.plr", players) || !Write(dir, "golf.crs", courses) ||
      !Write(dir, "golf.gam", games)) {
    std::perror(dir.c_str());
    return 1;
  }
  return 0;
}
