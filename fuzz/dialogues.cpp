// Drives the command loop and every dialogue with arbitrary key streams over
// small generated lists, checking the lists' invariants after every key and
// that nothing reaches the disk without a confirmed Quit.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_loop.h"
#include "app/state.h"
#include "shell/console/console.h"
#include "shell/console/queued_keys.h"
#include "shell/layout.h"
#include "store/lists/lists.h"
#include "store/lists/ring.h"
#include "windows/list_windows.h"
#include "windows/scrolling.h"

namespace {
// Relative names: they resolve in the scratch directory that Prepare makes current.
const char* const DataFiles[] = {"golf.plr", "golf.crs", "golf.gam"};

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

// Walks the ring from the sentinel, which holds no record of its own, back to the sentinel. The
// order test asks only that no record sorts before its predecessor, so neighbours that compare
// equal pass.
template <typename Rec, typename Before>
void CheckList(Rec& sentinel, int count, const ListWindow<Rec>& window, Before before,
               const char* name) {
  int length = 0;
  for (Rec* rec = sentinel.Next; rec != &sentinel; rec = rec->Next) {
    Check(rec->Next->Prev == rec, name);
    if (rec->Next != &sentinel) Check(!before(*rec->Next, *rec), name);
    ++length;
  }
  Check(length == count, name);
  // FirstPos may stand one past the last record. With 3 records it runs from 1 to 4, and 4 is
  // looked up as position 0; with an empty list 1 is the only value allowed, and it too becomes
  // position 0.
  Check(window.FirstPos >= 1 && window.FirstPos <= count + 1, name);
  Check(window.Top == RecordAt(sentinel, window.FirstPos == count + 1 ? 0 : window.FirstPos), name);
}

void CheckState() {
  CheckList(PlayerList, PlayerCount, PlayerWindow, PlayerBefore, "players");
  CheckList(CourseList, CourseCount, CourseWindow, CourseBefore, "courses");
  CheckList(GameList, GameCount, GameWindow, GameBefore, "games");
  Check(ActiveWindow >= 0 && ActiveWindow <= 2, "active window");
  Check(Screen.X1 == 2 && Screen.Y1 == 10 && Screen.X2 == 78 && Screen.Y2 == 13, "prompt window current");
  // Once Quit is requested the files may have grown, so their size is checked only until then.
  if (!QuitRequested) {
    for (const char* name : DataFiles) {
      struct stat info;
      Check(stat(name, &info) == 0 && info.st_size == 0, "nothing written before Quit");
    }
  }
}

// Checks the invariants each time a dialogue waits for a key.
struct CheckingKeys : QueuedKeys {
  int ReadKey() override {
    CheckState();
    // A dialogue that keeps asking for keys after the queue has run dry would hang the run; the
    // limit turns that into a reported failure.
    if (ReadsPastEnd > 1000) {
      std::fprintf(stderr, "a dialogue does not end on Esc\n");
      std::abort();
    }
    return QueuedKeys::ReadKey();
  }
};

// Takes its bytes off the front through the references, so the caller's key loop sees only what is
// left. When the input runs out every further byte counts as 0. Leading bytes 18, 9, 25 ask for 2
// players, 1 course and 1 game.
void Generate(const std::uint8_t*& data, std::size_t& size) {
  auto take = [&]() -> int {
    if (size == 0) return 0;
    --size;
    return *data++;
  };
  int players = take() % 16, courses = take() % 8, games = take() % 24;
  const char* firsts[] = {"Ann", "ann", "", "Bob", "Zed"};
  const char* lasts[] = {"Lee", "LEE", "Smith", "Mc Gee", "McGee"};
  for (int i = 0; i < players; ++i) {
    auto* p = new PlayerRec;
    p->FirstName = MakeName(firsts[take() % 5]);
    p->LastName = MakeName(lasts[take() % 5]);
    bool inserted;
    std::int16_t pos;
    InsertPlayer(p, inserted, pos);
    // A record that was not inserted still belongs to this loop and is freed here. The count is
    // raised by hand, and CheckList compares it with the length of the ring.
    if (inserted) ++PlayerCount; else delete p;
  }
  for (int i = 0; i < courses; ++i) {
    auto* c = new CourseRec;
    c->Name = MakeName(std::string(1, char('A' + take() % 6)));
    c->Rating = DoubleToReal48(60 + take() % 20 + 0.5);
    bool inserted;
    std::int16_t pos;
    InsertCourse(c, inserted, pos);
    if (inserted) ++CourseCount; else delete c;
  }
  for (int i = 0; i < games; ++i) {
    auto* g = new GameRec;
    g->FirstName = MakeName(firsts[take() % 5]);
    g->LastName = MakeName(lasts[take() % 5]);
    // Drawn from the same six letters as the courses but independently, so a game may name a
    // course that is not in the list.
    g->CourseName = MakeName(std::string(1, char('A' + take() % 6)));
    g->Month = static_cast<std::int16_t>(1 + take() % 12);
    // Stopping at 28 keeps the day valid in every month.
    g->Day = static_cast<std::int16_t>(1 + take() % 28);
    g->Year = static_cast<std::int16_t>(1990 + take() % 4);
    g->Score = static_cast<std::int16_t>(70 + take() % 30);
    g->Differential = DoubleToReal48(g->Score - 71.5);
    g->HcpStatus = static_cast<std::uint8_t>(take() % 4);
    std::int16_t pos;
    InsertGame(g, pos);
    ++GameCount;
  }
}

CheckingKeys Keys;
std::string WorkDirectory;

// Everything but the data files goes: the journal an input left without a
// Quit (which the next start would offer), set-aside journals, bases.
void RemoveAllButDataFiles() {
  DIR* dir = opendir(".");
  if (dir == nullptr) return;
  // Names are gathered first and unlinked after closedir, so the directory does not change while
  // it is being read.
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != ".." && std::find(std::begin(DataFiles), std::end(DataFiles), name) == std::end(DataFiles))
      names.push_back(name);
  }
  closedir(dir);
  for (const std::string& name : names) unlink(name.c_str());
}

// rmdir takes only an empty directory, so the files must go first.
void RemoveWorkDirectory() {
  RemoveAllButDataFiles();
  for (const char* name : DataFiles) unlink(name);
  rmdir(WorkDirectory.c_str());
}

// Every input starts from empty files, also after one that quit and saved.
void EmptyDataFiles() {
  for (const char* name : DataFiles) std::fclose(std::fopen(name, "wb"));
}

void Prepare() {
  char pattern[] = "/tmp/parvanta-fuzz-XXXXXX";
  if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0) std::abort();
  // A non-empty WorkDirectory also marks the preparation as done, so later inputs skip it.
  WorkDirectory = pattern;
  // No printer: the probe must fail quickly and print nothing.
  setenv("CUPS_SERVER", (WorkDirectory + "/no-scheduler.sock").c_str(), 1);
  unsetenv("PRINTER");
  unsetenv("LPDEST");
  EmptyDataFiles();
  std::atexit(RemoveWorkDirectory);
  UseConsoleBackEnd(&Keys);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (WorkDirectory.empty()) Prepare();
  Keys.Keys.clear();
  Keys.ReadsPastEnd = 0;
  StartUp();  // empty files: empty lists
  Generate(data, size);
  FillWindows();
  // Bytes 0, 72, 113 queue extended key 72, then plain key 113. A 0 in last place has no partner
  // and is queued as a plain key.
  for (std::size_t i = 0; i < size; ++i) {
    // 0 and the next byte make one extended key, as the terminal sends it.
    if (data[i] == 0 && i + 1 < size)
      Keys.Extended(data[++i]);
    else
      Keys.Keys.push_back(data[i]);
  }
  // One step may use up several keys through a dialogue, or none; the step limit ends a loop that
  // stops consuming them.
  for (int steps = 0; !Keys.Empty() && !QuitRequested && steps < 100000; ++steps) CommandStep();
  // Covers what the last command did after its final key read.
  CheckState();
  // Read before InitState resets the state, since the clean-up below depends on how this input
  // ended.
  const bool saved = QuitRequested;
  InitState();
  RemoveAllButDataFiles();
  if (saved) EmptyDataFiles();
  return 0;
}
