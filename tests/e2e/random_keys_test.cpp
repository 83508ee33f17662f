// Thousands of random keys on the real terminal: letters, digits, control
// codes, Esc, Enter, cursor and function keys, Alt combinations. The program
// must keep its screen frame, never fail, and leave the terminal as it found
// it however it ends. A confirmed Quit among the keys is allowed: the
// program is then checked and started again on the files it saved.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "data_files.h"
#include "session_fixture.h"

namespace {
using namespace data_files;

constexpr int KeyCount = 3000;
constexpr unsigned DefaultSeed = 20240611;

// The seed: PARVANTA_RANDOM_SEED when set, so a failure can be replayed.
unsigned Seed() {
  const char* text = std::getenv("PARVANTA_RANDOM_SEED");
  return text != nullptr ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : DefaultSeed;
}

const VTermKey CursorKeys[] = {VTERM_KEY_UP,   VTERM_KEY_DOWN,   VTERM_KEY_LEFT,
                               VTERM_KEY_RIGHT, VTERM_KEY_PAGEUP, VTERM_KEY_PAGEDOWN,
                               VTERM_KEY_HOME, VTERM_KEY_END};
const VTermKey OtherKeys[] = {VTERM_KEY_INS,      VTERM_KEY_DEL,  VTERM_KEY_TAB,
                              VTERM_KEY_KP_ENTER, VTERM_KEY_KP_5, VTERM_KEY_BACKSPACE};
const VTermModifier Modifiers[] = {VTERM_MOD_NONE, VTERM_MOD_SHIFT, VTERM_MOD_CTRL, VTERM_MOD_ALT};

// Letters that start commands and answer their questions come often, so
// the keys reach every dialogue and not only the command prompt.
const char Answers[] = "pcgdlhqPCGDLHQyYnNrRcCbBsSaAeE";

// Sends one random key; never Ctrl-C, which stops the program at once.
void SendRandomKey(Session& s, std::mt19937& random) {
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  int kind = pick(100);
  if (kind < 22) {
    TypeChar(s, static_cast<unsigned char>(Answers[pick(sizeof Answers - 1)]));
  } else if (kind < 38) {
    TypeChar(s, static_cast<char32_t>('0' + pick(10)));
  } else if (kind < 50) {
    TypeChar(s, static_cast<char32_t>(32 + pick(95)));  // any printable ASCII
  } else if (kind < 60) {
    TypeChar(s, '\r');
  } else if (kind < 65) {
    TypeChar(s, 27);
  } else if (kind < 78) {
    PressKey(s, CursorKeys[pick(8)], pick(5) == 0 ? Modifiers[pick(4)] : VTERM_MOD_NONE);
  } else if (kind < 83) {
    PressKey(s, OtherKeys[pick(6)]);
  } else if (kind < 87) {
    PressKey(s, VTermKey(VTERM_KEY_FUNCTION(1 + pick(12))), Modifiers[pick(4)]);
  } else if (kind < 92) {
    int code = pick(32);
    TypeChar(s, static_cast<char32_t>(code == 3 ? 4 : code));  // control codes but Ctrl-C
  } else if (kind < 96) {
    TypeChar(s, static_cast<char32_t>(32 + pick(95)), VTERM_MOD_ALT);
  } else if (kind < 98) {
    TypeChar(s, static_cast<char32_t>(0xA0 + pick(0x60)));  // Latin-1 letters
  } else {
    TypeChar(s, 127);
  }
}

void Prepare(const std::string& dir) {
  std::string players = PlayerBytes("Ann", "Lane") + PlayerBytes("Bob", "Other") +
                        PlayerBytes("Cyd", "Park");
  std::string courses = CourseBytes("Pine Valley", 72.4) + CourseBytes("Oakmont", 70.1);
  std::string games;
  const char* firsts[] = {"Ann", "Bob", "Cyd"};
  const char* lasts[] = {"Lane", "Other", "Park"};
  for (int k = 0; k < 9; ++k) {
    GameBytesRec g{firsts[k % 3], lasts[k % 3], k % 2 ? "Oakmont" : "Pine Valley"};
    g.Month = 4 + k / 3, g.Day = 1 + 2 * k, g.Year = 1991, g.Score = 85 + k;
    g.Differential = g.Score - (k % 2 ? 70.1 : 72.4);
    games += GameBytes(g);
  }
  ASSERT_TRUE(WriteDataFile(dir, "golf.plr", players));
  ASSERT_TRUE(WriteDataFile(dir, "golf.crs", courses));
  ASSERT_TRUE(WriteDataFile(dir, "golf.gam", games));
}

// What a user's terminal must look like after the program has gone.
void ExpectTerminalSane(const Session& s) {
  EXPECT_TRUE(ModesRestored(s));
  EXPECT_FALSE(s.AltScreen);
  EXPECT_TRUE(s.CursorVisible);
  EXPECT_FALSE(ModeLeftOn(s, "\x1b[?1h", "\x1b[?1l"));  // cursor-key mode
  EXPECT_FALSE(ModeLeftOn(s, "\x1b=", "\x1b>"));        // keypad mode
}

struct RandomKeysTest : SessionTest {
  // Each run of the program gets a Session of its own: a Session is not
  // made to be started twice.
  std::unique_ptr<Session> Run;

  bool StartRun() {
    Run = std::make_unique<Session>();
    SessionOptions options;
    options.WorkDir = Dir;
    // No print scheduler: a printer listing finds no printer at once.
    options.Environment.push_back("CUPS_SERVER=" + Dir + "/no-scheduler");
    return StartSession(*Run, options) && WaitForText(*Run, ">  ") && WaitForQuiet(*Run);
  }
};

TEST_F(RandomKeysTest, ThousandsOfKeysLeaveTheFrameWholeAndTheTerminalSane) {
  const unsigned seed = Seed();
  SCOPED_TRACE("PARVANTA_RANDOM_SEED=" + std::to_string(seed));
  std::mt19937 random(seed);
  Prepare(Dir);
  ASSERT_TRUE(StartRun());

  int quits = 0, samples = 0, sent = 0;
  while (sent < KeyCount) {
    // A burst of keys as a quick typist gives them, then a pause.
    int burst = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < burst && sent < KeyCount; ++i, ++sent) SendRandomKey(*Run, random);
    bool quiet = WaitForQuiet(*Run, 30, 3000);

    if (!Running(*Run)) {
      // A q and a y among the keys: a clean end, then a fresh start.
      ASSERT_TRUE(WaitForExit(*Run));
      ASSERT_EQ(Run->ExitCode, 0) << "after key " << sent;
      ExpectTerminalSane(*Run);
      ++quits;
      ASSERT_TRUE(StartRun()) << "restart after key " << sent;
      continue;
    }
    if (quiet && random() % 40 == 0) {
      ++samples;
      ASSERT_EQ(FrameDifferences(*Run), "") << "after key " << sent;
    }
  }
  ASSERT_TRUE(WaitForQuiet(*Run, 100, 5000));
  ASSERT_TRUE(Running(*Run));
  EXPECT_EQ(FrameDifferences(*Run), "");
  ++samples;

  // Out of whatever dialogue the keys left open, then Quit.
  for (int i = 0; i < 4 && Running(*Run); ++i) {
    TypeChar(*Run, 27);
    WaitForQuiet(*Run, 100);
  }
  TypeText(*Run, "q");
  WaitForQuiet(*Run, 100);
  TypeText(*Run, "y");
  ASSERT_TRUE(WaitForExit(*Run, 10000));
  EXPECT_EQ(Run->ExitCode, 0);
  ExpectTerminalSane(*Run);
  EXPECT_GE(samples, 5);
  RecordProperty("quits", quits);
}
}  // namespace
