// Writes the data files of the whole-process timings into a directory,
// through the program's own record encoding:
//   empty     three empty files
//   full      32767 players, courses and games, in list order
//   reversed  the same records in reverse list order
//   shuffled  the same records in an order drawn at random
//   roomy     the full lists less their last record each, so that one
//             player, one course and one game can still be added
//   handicaps 1000 players, one course and 32767 games of players drawn at
//             random, none with a handicap computed yet
// Usage: bench_files KIND DIR
#include <algorithm>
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

// The records of a file in the order given: record k of the result is
// record order[k] of the file.
Bytes Reordered(const Bytes& file, std::size_t size, const std::vector<std::size_t>& order) {
  Bytes out;
  for (std::size_t k : order)
    out.insert(out.end(), file.begin() + static_cast<long>(k * size),
               file.begin() + static_cast<long>((k + 1) * size));
  return out;
}

void Reorder(const std::string& kind, Bytes& players, Bytes& courses, Bytes& games) {
  std::vector<std::size_t> order(MaxRecords);
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  if (kind == "reversed") std::reverse(order.begin(), order.end());
  if (kind == "roomy") order.pop_back();
  std::mt19937 rng(7);
  for (Bytes* file : {&players, &courses, &games}) {
    if (kind == "shuffled") std::shuffle(order.begin(), order.end(), rng);
    std::size_t size = file == &players   ? PlayerRecordSize
                       : file == &courses ? CourseRecordSize
                                          : GameRecordSize;
    *file = Reordered(*file, size, order);
  }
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
  // An empty vector's data() may be null, which fwrite may not be given.
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && ok;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_files empty|full|reversed|shuffled|roomy|handicaps DIR\n");
    return 2;
  }
  std::string kind = argv[1], dir = argv[2];
  Bytes players, courses, games;
  if (kind == "full" || kind == "reversed" || kind == "shuffled" || kind == "roomy") {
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
    Reorder(kind, players, courses, games);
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
