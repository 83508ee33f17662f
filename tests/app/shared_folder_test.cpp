// A club's folder shared with the other users of the machine, as /tmp or a
// club's common folder is (sticky, mode 1777), with the club's files of user
// 65534 in it. Whatever user 65533 puts at the names the program uses (an
// image and a journal that commits it, a journal of changes, a link into
// the first user's home, a FIFO or a device, a reader's locks) is never
// applied, offered, followed or removed: the first user's files and home
// keep their bytes, the start names what it left alone, and the session
// goes on and saves. Root's import in such a folder trusts the other user's
// files no more.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/command_loop.h"
#include "app/save_on_quit.h"
#include "exchange/exchange_run.h"
#include "store/files/byte_fields.h"
#include "store/files/club_folder.h"
#include "store/files/club_lock.h"
#include "store/files/data_dir.h"
#include "store/files/journal.h"
#include "store/files/journal_format.h"
#include "store/files/link_target.h"
#include "store/lists/lists.h"

namespace {
const char* const Names[] = {"golf.plr", "golf.crs", "golf.gam"};
constexpr uid_t Victim = NobodyId, Other = OtherUserId;

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

FileTieRec TieOfBytes(const Bytes& bytes) {
  return {bytes.size(), Crc32(bytes.data(), bytes.size())};
}

// What is at a name, to compare before and after: the kind, owner, mode and
// inode, and a file's bytes or a link's target. Nothing is opened but a
// regular file.
std::string Look(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return "nothing";
  std::string look = std::to_string(info.st_mode) + " " + std::to_string(info.st_uid) + " " +
                     std::to_string(info.st_ino) + " ";
  if (S_ISLNK(info.st_mode)) {
    char target[PATH_MAX];
    ssize_t length = readlink(path.c_str(), target, sizeof target);
    if (length > 0) look.append(target, static_cast<std::size_t>(length));
  } else if (S_ISREG(info.st_mode)) {
    Bytes bytes = ReadBytes(path);
    look.append(bytes.begin(), bytes.end());
  }
  return look;
}

std::map<std::string, std::string> LookAt(const std::vector<std::string>& paths) {
  std::map<std::string, std::string> looks;
  for (const std::string& path : paths) looks[path] = Look(path);
  return looks;
}

// A file's records of size bytes each, sorted: the list whatever its order.
std::vector<Bytes> Records(const Bytes& file, std::size_t size) {
  std::vector<Bytes> records;
  for (std::size_t at = 0; at + size <= file.size(); at += size)
    records.emplace_back(file.begin() + static_cast<long>(at),
                         file.begin() + static_cast<long>(at + size));
  std::sort(records.begin(), records.end());
  return records;
}

std::vector<std::string> SortedLines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

std::string LeftAlone(const std::string& name) {
  return "  " + name + " is not this user's own file: left alone";
}

struct SharedFolderTest : DataDirTest {
  std::string Shared, Home, State;
  Bytes Old[3];
  std::string Said;  // what the start step said
  static SharedFolderTest* Current;

  void SetUp() override {
    DataDirTest::SetUp();
    if (geteuid() != 0) GTEST_SKIP() << "two users of the machine need root";
    Current = this;
    ASSERT_EQ(chmod(Dir.c_str(), 0755), 0);
    Shared = Dir + "/shared";
    Home = Dir + "/home";
    State = Dir + "/state";
    ASSERT_EQ(mkdir(Shared.c_str(), 0755), 0);
    ASSERT_EQ(chmod(Shared.c_str(), 01777), 0);
    for (const std::string& folder : {Home, State}) {
      ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
      ASSERT_EQ(chown(folder.c_str(), Victim, Victim), 0);
    }
    WriteBytes(Home + "/.bashrc", Text("echo welcome home\n"));
    ASSERT_EQ(chown((Home + "/.bashrc").c_str(), Victim, Victim), 0);
    ASSERT_EQ(chdir(Shared.c_str()), 0);
    Old[0] = Concat({PlayerImage("Cy", "Moe"), PlayerImage("Di", "Ray")});
    Old[1] = CourseImage("Elm", 68);
    Old[2] = Concat({GameImage("Cy", "Moe", "Elm", 4, 1, 1990, 90),
                     GameImage("Di", "Ray", "Elm", 4, 2, 1990, 95)});
  }

  // One of the club's files as the first user keeps it.
  void VictimFile(int list, uid_t owner = Victim, mode_t mode = 0644) {
    WriteBytes(Names[list], Old[list]);
    ASSERT_EQ(chown(Names[list], owner, owner), 0);
    ASSERT_EQ(chmod(Names[list], mode), 0);
  }
  void VictimFiles() {
    for (int list = 0; list < 3; ++list) VictimFile(list);
  }

  JournalHeaderRec OldTies() const {
    JournalHeaderRec header;
    for (int list = 0; list < 3; ++list) header.Files[list] = TieOfBytes(Old[list]);
    return header;
  }

  // Runs body in a child as user; its failures come back with its output.
  static ::testing::AssertionResult AsUser(uid_t user, const std::function<void()>& body) {
    ChildResult child = RunInChild([&] {
      if (!BecomeUser(user)) {
        std::printf("cannot become user %u\n", static_cast<unsigned>(user));
        std::fflush(stdout);
        _exit(2);
      }
      body();
      std::fflush(stdout);
      std::fflush(stderr);
      _exit(::testing::Test::HasFailure() ? 1 : 0);
    });
    if (child.ExitCode == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "as user " << user << ", exit " << child.ExitCode << ":\n"
           << child.Output;
  }
  // The first user, with a state folder of their own.
  ::testing::AssertionResult AsVictim(const std::function<void()>& body) {
    return AsUser(Victim, [&] {
      setenv("HOME", Home.c_str(), 1);
      setenv("XDG_STATE_HOME", State.c_str(), 1);
      body();
    });
  }

  static void Note(std::string_view message) { Current->Said += std::string(message) + "\n"; }
  // What the start step says as a session opens the folder; the session
  // itself then starts as the program does (Run).
  ::testing::AssertionResult StartSays(const std::vector<std::string>& lines) {
    InitState();
    Said.clear();
    StoreFailure failure;
    FoundJournal waiting;
    if (!OpenClubFolder(ClubUse::Session, Note, waiting, failure))
      return ::testing::AssertionFailure() << failure.Place;
    if (!waiting.Path.empty()) return ::testing::AssertionFailure() << "offers " << waiting.Path;
    std::vector<std::string> expected = lines;
    std::sort(expected.begin(), expected.end());
    if (SortedLines(Said) == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the start said:\n" << Said;
  }

  void Run(const std::string& keys) {
    InitState();
    Keys.Type(keys);
    StartUp();
    while (!Keys.Empty() && !QuitRequested) CommandStep();
  }
  bool PromptShows(const std::string& text) {
    for (int row = 1; row <= 4; ++row)
      if (PromptRow(row).find(text) != std::string::npos) return true;
    return false;
  }

  // What a session left in the state folder.
  std::vector<std::string> StateLeft() const {
    std::vector<std::string> names;
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator(State + "/parvanta", missing))
      names.push_back(entry.path().filename().string());
    return names;
  }

  void ExpectHomeUntouched() {
    EXPECT_EQ(ReadBytes(Home + "/.bashrc"), Text("echo welcome home\n"));
    EXPECT_EQ(StatOf(Home + "/.bashrc").st_nlink, 1u);
  }
};
SharedFolderTest* SharedFolderTest::Current = nullptr;

// The other user's image of golf.gam, and a journal that commits it with
// its right length and checksum: the first user's start applies neither,
// removes neither, names both, and the session saves beside them.
TEST_F(SharedFolderTest, APlantedImageAndTheJournalThatCommitsItAreNeitherAppliedNorRemoved) {
  VictimFiles();
  const Bytes games = GameImage("Ev", "Il", "Elm", 1, 1, 1990, 60);
  const Bytes players = PlayerImage("Ev", "Il");
  ASSERT_TRUE(AsUser(Other, [&] {
    WriteBytes("golf.gam.tmp", games);
    WriteBytes("golf.plr.tmp-abcdef", players);
    SaveCommitRec commit;
    commit.Files[0] = {'R', TieOfBytes(players), ImagePlace::Club, "golf.plr.tmp-abcdef"};
    commit.Files[2] = {'R', TieOfBytes(games), ImagePlace::Club, "golf.gam.tmp"};
    JournalBytes journal;
    AppendJournalHeader(OldTies(), journal);
    AppendSaveCommit(commit, journal);
    WriteBytes("golf.jnl", journal);
  }));
  const std::vector<std::string> planted = {"golf.gam.tmp", "golf.plr.tmp-abcdef", "golf.jnl"};
  const auto before = LookAt(planted);
  const std::string games0 = Look("golf.gam");

  ASSERT_TRUE(AsVictim([&] {
    EXPECT_TRUE(StartSays(
        {LeftAlone("golf.jnl"), LeftAlone("golf.gam.tmp"), LeftAlone("golf.plr.tmp-abcdef")}));
    Run("pAnn\rLee\ry");
    EXPECT_FALSE(PromptShows("Take them back"));
    EXPECT_EQ(GameListImage(), Old[2]);
    EXPECT_EQ(PlayerCount, 3);
    ASSERT_TRUE(SaveOnQuit());
    EXPECT_EQ(ReadBytes("golf.plr"), PlayerListImage());
  }));
  EXPECT_EQ(LookAt(planted), before);
  EXPECT_EQ(Look("golf.gam"), games0);
  EXPECT_EQ(Records(ReadBytes("golf.plr"), PlayerRecordSize),
            Records(Concat({Old[0], PlayerImage("Ann", "Lee")}), PlayerRecordSize));
  EXPECT_EQ(DirEntries(),
            (std::vector<std::string>{"golf.crs", "golf.gam", "golf.gam.tmp", "golf.jnl",
                                      "golf.plr", "golf.plr.tmp-abcdef"}));
  EXPECT_EQ(StateLeft(), std::vector<std::string>{});
  ExpectHomeUntouched();
}

// The other user's link at golf.plr into the first user's home, and an
// image beside it: neither a session nor an import follows the link, each
// stops naming it, and the file it leads to keeps its bytes. A link of the
// first user's own in the same folder is followed, and stays a link.
TEST_F(SharedFolderTest, ALinkOfAnotherUserIsNotFollowedAndOneOfTheUsersOwnIs) {
  VictimFile(1);
  VictimFile(2);
  ASSERT_TRUE(AsUser(Other, [&] {
    ASSERT_EQ(symlink((Home + "/.bashrc").c_str(), "golf.plr"), 0);
    WriteBytes("golf.plr.tmp", PlayerImage("Ev", "Il"));
  }));
  const auto before = LookAt({"golf.plr", "golf.plr.tmp"});
  const std::string refusal = std::string("open golf.plr (") + LinkNotFollowed + ")";
  WriteBytes(Dir + "/new.csv", Text("first_name,last_name\nAnn,Lee\n"));
  ASSERT_EQ(chmod((Dir + "/new.csv").c_str(), 0644), 0);

  ChildResult session = RunInChild([&] {
    if (!BecomeUser(Victim)) return;
    setenv("XDG_STATE_HOME", State.c_str(), 1);
    Run("pAnn\rLee\ry");
    SaveOnQuit();
  });
  EXPECT_EQ(session.ExitCode, EACCES);
  EXPECT_EQ(session.Output, "Runtime error 13 at " + refusal + ".\n");
  ChildResult import = RunInChild([&] {
    if (!BecomeUser(Victim)) return;
    setenv("XDG_STATE_HOME", State.c_str(), 1);
    std::exit(RunImport(ExchangeKind::Players, Dir + "/new.csv"));
  });
  EXPECT_EQ(import.ExitCode, 1);
  EXPECT_EQ(import.Output,
            "parvanta: cannot load the data files: " + refusal + "\nparvanta: nothing imported\n");
  EXPECT_EQ(LookAt({"golf.plr", "golf.plr.tmp"}), before);
  ExpectHomeUntouched();
  EXPECT_EQ(DirEntries(),
            (std::vector<std::string>{"golf.crs", "golf.gam", "golf.plr", "golf.plr.tmp"}));

  // The first user's own link, where root took the other's away.
  ASSERT_EQ(unlink("golf.plr"), 0);
  ASSERT_EQ(unlink("golf.plr.tmp"), 0);
  WriteBytes(Home + "/players.dat", Old[0]);
  ASSERT_EQ(chown((Home + "/players.dat").c_str(), Victim, Victim), 0);
  ASSERT_TRUE(AsVictim([&] {
    ASSERT_EQ(symlink((Home + "/players.dat").c_str(), "golf.plr"), 0);
    Run("pAnn\rLee\ry");
    EXPECT_EQ(PlayerCount, 3);
    ASSERT_TRUE(SaveOnQuit());
  }));
  EXPECT_EQ(Records(ReadBytes(Home + "/players.dat"), PlayerRecordSize),
            Records(Concat({Old[0], PlayerImage("Ann", "Lee")}), PlayerRecordSize));
  struct stat link {};
  ASSERT_EQ(lstat("golf.plr", &link), 0);
  EXPECT_TRUE(S_ISLNK(link.st_mode));
  EXPECT_EQ(std::filesystem::read_symlink("golf.plr"), Home + "/players.dat");
  ExpectHomeUntouched();
}

// Root's import where another user planted a journal that commits an image
// of golf.plr: root's files (mode 0600) get the import and nothing of the
// other user's, whose files stay and are named.
TEST_F(SharedFolderTest, RootsImportAppliesNothingOfAnotherUsers) {
  for (int list = 0; list < 3; ++list) VictimFile(list, 0, 0600);
  const Bytes players = PlayerImage("Ev", "Il");
  ASSERT_TRUE(AsUser(Other, [&] {
    WriteBytes("golf.plr.tmp", players);
    SaveCommitRec commit;
    commit.Files[0] = {'R', TieOfBytes(players), ImagePlace::Club, "golf.plr.tmp"};
    JournalBytes journal;
    AppendJournalHeader(OldTies(), journal);
    AppendSaveCommit(commit, journal);
    WriteBytes("golf.jnl", journal);
  }));
  const auto before = LookAt({"golf.plr.tmp", "golf.jnl"});
  WriteBytes(Dir + "/new.csv", Text("first_name,last_name\nAnn,Lee\n"));
  const std::string rootHome = Dir + "/root";
  ChildResult import = RunInChild([&] {
    setenv("HOME", rootHome.c_str(), 1);
    unsetenv("XDG_STATE_HOME");
    std::exit(RunImport(ExchangeKind::Players, Dir + "/new.csv"));
  });
  EXPECT_EQ(import.ExitCode, 0) << import.Output;
  for (const std::string& line :
       {std::string("parvanta: golf.jnl is not this user's own file: left alone"),
        std::string("parvanta: golf.plr.tmp is not this user's own file: left alone"),
        "parvanta: added 1 player from " + Dir + "/new.csv"})
    EXPECT_NE(import.Output.find(line + "\n"), std::string::npos) << line << "\n" << import.Output;
  EXPECT_EQ(Records(ReadBytes("golf.plr"), PlayerRecordSize),
            Records(Concat({Old[0], PlayerImage("Ann", "Lee")}), PlayerRecordSize));
  EXPECT_EQ(StatOf("golf.plr").st_uid, 0u);
  EXPECT_EQ(StatOf("golf.plr").st_mode & 07777, 0600u);
  EXPECT_EQ(ReadBytes("golf.gam"), Old[2]);
  EXPECT_EQ(LookAt({"golf.plr.tmp", "golf.jnl"}), before);
  EXPECT_EQ(DirEntries(), (std::vector<std::string>{"golf.crs", "golf.gam", "golf.jnl", "golf.plr",
                                                    "golf.plr.tmp"}));
}

// The other user's journal, whose header matches the files and whose
// changes would delete the first user's games: not offered, not replayed,
// not removed, named; the first user's changes go into a journal in their
// own state folder, never into the planted one, and the next start after a
// kill offers that one.
TEST_F(SharedFolderTest, APlantedJournalIsNeverOfferedNorWrittenAndTheUsersOwnIs) {
  VictimFiles();
  ASSERT_TRUE(AsUser(Other, [&] {
    JournalBytes journal;
    AppendJournalHeader(OldTies(), journal);
    AppendJournalEntry(DeletedEntry('G', 1), journal);
    AppendJournalEntry(DeletedEntry('G', 1), journal);
    WriteBytes("golf.jnl", journal);
    ASSERT_EQ(chmod("golf.jnl", 0644), 0);
  }));
  const auto before = LookAt({"golf.jnl"});
  ASSERT_TRUE(AsVictim([&] {
    EXPECT_TRUE(StartSays({LeftAlone("golf.jnl")}));
    Run("pAnn\rLee\ry");
    EXPECT_FALSE(PromptShows("Take them back"));
    EXPECT_EQ(GameCount, 2);
    EXPECT_EQ(JournalPath().rfind(State + "/parvanta/", 0), 0u) << JournalPath();
    const Bytes own = ReadBytes(JournalPath());
    JournalContents contents;
    ASSERT_EQ(ParseJournal(own.data(), own.size(), contents), JournalRead::Whole);
    EXPECT_EQ(contents.Entries.size(), 1u);
    CloseJournal();  // as a kill leaves it

    Run("y");
    EXPECT_TRUE(PromptShows("Changes taken back: Quit saves them"));
    EXPECT_EQ(PlayerCount, 3);
    EXPECT_EQ(GameCount, 2);
    ASSERT_TRUE(SaveOnQuit());
  }));
  EXPECT_EQ(LookAt({"golf.jnl"}), before);
  EXPECT_EQ(ReadBytes("golf.gam"), Old[2]);
  EXPECT_EQ(Records(ReadBytes("golf.plr"), PlayerRecordSize),
            Records(Concat({Old[0], PlayerImage("Ann", "Lee")}), PlayerRecordSize));
  EXPECT_EQ(StateLeft(), std::vector<std::string>{});
  ExpectHomeUntouched();
}

// FIFOs and a device at the names of images and of the journal: the start
// neither blocks on them nor opens nor removes them (a watch on each sees
// no open), and the session saves beside them.
TEST_F(SharedFolderTest, AFifoOrADeviceAtAnImagesNameIsNeitherOpenedNorRemoved) {
  VictimFiles();
  std::vector<std::string> nodes = {"golf.gam.tmp", "golf.jnl"};
  ASSERT_TRUE(AsUser(Other, [&] {
    for (const std::string& node : nodes) ASSERT_EQ(mkfifo(node.c_str(), 0666), 0);
  }));
  // The null device's numbers: harmless had it been opened.
  if (mknod("golf.plr.tmp", S_IFCHR | 0666, makedev(1, 3)) == 0) {
    ASSERT_EQ(lchown("golf.plr.tmp", Other, Other), 0);
    nodes.push_back("golf.plr.tmp");
  }
  const auto before = LookAt(nodes);
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  for (const std::string& node : nodes)
    ASSERT_GE(inotify_add_watch(watch, node.c_str(), IN_OPEN | IN_ACCESS | IN_MODIFY | IN_ATTRIB),
              0)
        << node;

  ASSERT_TRUE(AsVictim([&] {
    alarm(20);  // a start that blocks ends the child
    std::vector<std::string> said;
    for (const std::string& node : nodes) said.push_back(LeftAlone(node));
    EXPECT_TRUE(StartSays(said));
    Run("pAnn\rLee\ry");
    EXPECT_EQ(PlayerCount, 3);
    ASSERT_TRUE(SaveOnQuit());
  }));
  char events[4096];
  EXPECT_LT(read(watch, events, sizeof events), 0) << "a node was opened or changed";
  close(watch);
  EXPECT_EQ(LookAt(nodes), before);
  EXPECT_EQ(Records(ReadBytes("golf.plr"), PlayerRecordSize),
            Records(Concat({Old[0], PlayerImage("Ann", "Lee")}), PlayerRecordSize));
  EXPECT_EQ(StateLeft(), std::vector<std::string>{});
}

// A user who may only read the files (mode 0644) holds every lock a reader
// can take on golf.plr: the first user's session still takes its lock,
// starts and saves.
TEST_F(SharedFolderTest, AReaderOfTheFilesCannotKeepTheirUserOut) {
  VictimFiles();
  int ready[2], go[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(go), 0);
  pid_t reader = fork();
  if (reader == 0) {
    if (!BecomeUser(Other)) _exit(2);
    const int fd = open("golf.plr", O_RDONLY);
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0 || fcntl(fd, F_OFD_SETLK, &lock) != 0) _exit(3);
    char byte = 0;
    if (write(ready[1], "L", 1) != 1 || read(go[0], &byte, 1) != 1) _exit(4);
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  EXPECT_TRUE(AsVictim([&] {
    std::string message;
    EXPECT_TRUE(LockClubFiles(message)) << message;
    Run("pAnn\rLee\ry");
    EXPECT_EQ(PlayerCount, 3);
    EXPECT_TRUE(SaveOnQuit());
  }));
  ASSERT_EQ(write(go[1], "g", 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(reader, &status, 0), reader);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);
  EXPECT_EQ(Records(ReadBytes("golf.plr"), PlayerRecordSize),
            Records(Concat({Old[0], PlayerImage("Ann", "Lee")}), PlayerRecordSize));
}
}  // namespace
