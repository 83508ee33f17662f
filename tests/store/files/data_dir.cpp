// Test support for the data files.
#include "store/files/data_dir.h"

#include <dirent.h>
#include <grp.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "shell/console/stop.h"
#include "store/files/club_lock.h"
#include "store/files/file_layer.h"
#include "store/files/record_codec.h"

// Gives each test a private temporary directory as the current one, so the relative names used by
// the byte, stat and listing helpers all resolve inside it. Expected contents come from the
// program's own encoders, either one record at a time or over a whole list, and are compared with
// the bytes read back. RunInChild forks a step that inherits this directory and the loaded lists,
// and hands back its output and exit code. SetUp must run before the helpers, and TearDown returns
// to the old directory before deleting the temporary one.
void DataDirTest::SetUp() {
  ConsoleTest::SetUp();
  char cwd[PATH_MAX];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  OldCwd = cwd;
  std::string pattern = (std::filesystem::temp_directory_path() / "parvanta-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  Dir = pattern;
  ASSERT_EQ(chdir(Dir.c_str()), 0);
  ResetFileFaults();
}

// The block size is global and tests shrink it to 64, so it is put back here. The chmod lets
// remove_all empty a directory that a test made read-only.
void DataDirTest::TearDown() {
  InitState();
  ReleaseClubLocks();
  ResetFileFaults();
  WriteBlockBytes = 64 * 1024;
  EXPECT_EQ(chdir(OldCwd.c_str()), 0);
  chmod(Dir.c_str(), 0700);
  std::error_code ignored;
  std::filesystem::remove_all(Dir, ignored);
  ConsoleTest::TearDown();
}

// A file that cannot be opened gives the same empty result as an empty file; use Exists to tell
// them apart.
Bytes ReadBytes(const std::string& name) {
  Bytes bytes;
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) return bytes;
  int c;
  while ((c = std::fgetc(file)) != EOF) bytes.push_back(static_cast<std::uint8_t>(c));
  std::fclose(file);
  return bytes;
}

// A failed ASSERT returns from this helper only, so the calling test runs on.
void WriteBytes(const std::string& name, const Bytes& bytes) {
  std::FILE* file = std::fopen(name.c_str(), "wb");
  ASSERT_NE(file, nullptr) << name;
  if (!bytes.empty()) {
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
  }
  ASSERT_EQ(std::fclose(file), 0);
}

bool Exists(const std::string& name) { return access(name.c_str(), F_OK) == 0; }

// On failure the test is marked failed and the zeroed struct is returned.
struct stat StatOf(const std::string& name) {
  struct stat info {};
  EXPECT_EQ(stat(name.c_str(), &info), 0) << name;
  return info;
}

std::vector<std::string> DirEntries() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

Bytes PlayerImage(const char* first, const char* last) {
  PlayerRec rec;
  rec.FirstName = MakeName(first);
  rec.LastName = MakeName(last);
  Bytes image(PlayerRecordSize);
  EncodePlayer(rec, image.data());
  return image;
}

Bytes CourseImage(const char* name, double rating) {
  CourseRec rec;
  rec.Name = MakeName(name);
  rec.Rating = DoubleToReal48(rating);
  Bytes image(CourseRecordSize);
  EncodeCourse(rec, image.data());
  return image;
}

Bytes GameImage(const char* first, const char* last, const char* course, int month, int day,
                int year, int score) {
  GameRec rec;
  rec.FirstName = MakeName(first);
  rec.LastName = MakeName(last);
  rec.CourseName = MakeName(course);
  rec.Month = static_cast<std::int16_t>(month);
  rec.Day = static_cast<std::int16_t>(day);
  rec.Year = static_cast<std::int16_t>(year);
  rec.Score = static_cast<std::int16_t>(score);
  Bytes image(GameRecordSize);
  EncodeGame(rec, image.data());
  return image;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

namespace {
// The list is circular and its head holds no record: an empty list points to itself and gives no
// bytes.
template <typename Rec>
Bytes ImageOfList(Rec& list, std::size_t size, void (*encode)(const Rec&, std::uint8_t*)) {
  Bytes all;
  for (Rec* rec = list.Next; rec != &list; rec = rec->Next) {
    all.resize(all.size() + size);
    // The address is taken after the resize, which may have moved the buffer.
    encode(*rec, all.data() + all.size() - size);
  }
  return all;
}

// _exit skips the exit handlers inherited from the test process, and also stdio's flush, hence the
// explicit ones.
[[noreturn]] void ExitChild(int code) {
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(code);
}
}  // namespace

Bytes PlayerListImage() { return ImageOfList(PlayerList, PlayerRecordSize, EncodePlayer); }
Bytes CourseListImage() { return ImageOfList(CourseList, CourseRecordSize, EncodeCourse); }
Bytes GameListImage() { return ImageOfList(GameList, GameRecordSize, EncodeGame); }

std::string ReportText(const SaveReport& report) {
  std::string text;
  for (int i = 0; i < report.Count; ++i) {
    const SaveFailure& failure = report.Failed[i];
    text += std::string(failure.File) + " " + std::to_string(failure.Code) + "\n";
  }
  for (int i = 0; i < report.Unfinished; ++i) {
    const SaveFailure& failure = report.NotInPlace[i];
    text += std::string(failure.File) + " " + std::to_string(failure.Code) + " not in place\n";
  }
  return text;
}

::testing::AssertionResult SavedAll() {
  SaveReport report;
  // A committed save with files still to be put in place counts as a failure here.
  if (SaveDataFiles(report) && report.Unfinished == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "not saved:\n" << ReportText(report);
}

bool BecomeUser(uid_t id) {
  // Groups go first: once the user id is dropped, the process may no longer change them.
  return setgroups(0, nullptr) == 0 && setresgid(id, id, id) == 0 && setresuid(id, id, id) == 0;
}

bool BecomeNobody() { return BecomeUser(NobodyId); }

ChildResult RunInChild(const std::function<void()>& step) {
  int pipeFds[2];
  ChildResult result;
  if (pipe(pipeFds) != 0) return result;
  // Text still buffered at the fork would be written by the child too and end up in Output.
  std::fflush(stdout);
  pid_t pid = fork();
  if (pid == 0) {
    close(pipeFds[0]);
    dup2(pipeFds[1], STDOUT_FILENO);
    dup2(pipeFds[1], STDERR_FILENO);
    SetStopHook(ExitChild);
    step();
    ExitChild(0);
  }
  // While the parent holds a write end, the read loop below never sees end of file.
  close(pipeFds[1]);
  char buffer[256];
  ssize_t got;
  while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0) result.Output.append(buffer, got);
  close(pipeFds[0]);
  int status = 0;
  // Waiting comes after draining the pipe, as a child blocked on a full pipe would never exit.
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.ExitCode = WEXITSTATUS(status);
  return result;
}
