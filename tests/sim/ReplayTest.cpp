// A recorded play, replayed by the simulator (the library and the program),
// ends in the state its run ended in, with the usual report; a file cut off
// or from another build is refused in one line and plays nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/sim/Simulator.h"
#include "content/StateHash.h"
#include "platform/core/BuildIdentity.h"
#include "platform/core/InputRecorder.h"
#include "platform/core/InputRecording.h"
#include "tests/support/GameWorld.h"

namespace {

namespace fs = std::filesystem;
using nursery_test::GameWorld;
using nursery_test::GameWorldOptions;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Outcome {
  int exitCode = -1;
  std::string out, err;
};

Outcome Sim(const std::string& args, const fs::path& dir) {
  const std::string out = (dir / "out.txt").string(), err = (dir / "err.txt").string();
  const int status = std::system(
      (std::string(NURSERY_SIM_PROGRAM) + " " + args + " >" + out + " 2>" + err).c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out), ReadFile(err)};
}

class Replay : public ::testing::Test {
 protected:
  // Half a minute of play from a store with money in the wallet: to the milk
  // machine, round to a seat, a tap on the screen, two key presses.
  static void SetUpTestSuite() {
    // Each test runs in a process of its own, maybe side by side.
    dir_ = new fs::path(fs::temp_directory_path() /
                        ("nursery-replay-test-" + std::to_string(getpid())));
    fs::create_directories(*dir_);
    std::unique_ptr<engine::InputRecorder> recorder;
    std::string why;
    GameWorld g(GameWorldOptions{}
                    .WithSeed(99)
                    .WithStore(nursery_test::SavedData({{"money", 25}}))
                    .BeforeLoad([&](engine::World& w) {
                      recorder = engine::InputRecorder::Open(w, File(), &why);
                    }));
    ASSERT_TRUE(recorder) << why;
    g.Frame();
    content::StateHash hash(g.World());
    auto play = [&](engine::Vec2 dir, double seconds) {
      for (int i = 0; i < int(std::lround(seconds * 60)); ++i) {
        if (dir == engine::Vec2(0))
          g.Release();
        else
          g.Steer(dir);
        g.Frame();
        hash.Follow();
      }
    };
    play({-0.894f, 0.447f}, 0.9);
    play({0, 0}, 4);
    play({1, 0}, 1.6);
    play({0, 0}, 4);
    g.PressKey(engine::Key::M);  // three banknotes thrown onto the payment area
    hash.Follow();
    g.PressKey(engine::Key::A);  // the developer key's thousand: money the report still balances
    hash.Follow();
    play({0.034f, 0.999f}, 2.9);
    play({0, 0}, 16);
    live_ = new std::string(content::StateHash::Text(hash.Value()));
    frames_ = g.World().GetTime().frameCount;
    recorder->Finish(*live_);
  }
  static void TearDownTestSuite() {
    fs::remove_all(*dir_);
    delete dir_;
    delete live_;
  }
  static std::string File() { return (*dir_ / "play.jsonl").string(); }

  static fs::path* dir_;
  static std::string* live_;
  static uint64_t frames_;
};
fs::path* Replay::dir_ = nullptr;
std::string* Replay::live_ = nullptr;
uint64_t Replay::frames_ = 0;

TEST_F(Replay, TheSimulatorEndsWhereTheRecordedRunEndedWithTheUsualReport) {
  std::string why;
  const auto recording = engine::InputRecording::Load(File(), &why);
  ASSERT_TRUE(recording) << why;
  sim::SimOptions o;
  o.replay = &*recording;
  o.minutes = 20;  // ignored: the recording says how long
  const sim::SimReport r = sim::Simulator(o).Run();
  EXPECT_EQ(r.stateHash, *live_);
  EXPECT_TRUE(r.replay.played);
  EXPECT_TRUE(r.replay.Same(r.stateHash));
  EXPECT_EQ(r.replay.frames, frames_);
  EXPECT_EQ(r.seed, 99u);
  EXPECT_NEAR(r.simulatedSeconds, recording->Seconds(), 1e-6);
  ASSERT_FALSE(r.walletPerSecond.empty());
  EXPECT_EQ(r.walletPerSecond.front(), 25) << "the store it started from";
  EXPECT_TRUE(r.AllHeld()) << r.ToText();
  EXPECT_GE(r.itemsCollected, 2) << r.ToText();
  // The sites not built are the player's doing, not an autopilot's.
  EXPECT_EQ(r.ToText().find("autopilot"), std::string::npos) << r.ToText();
}

TEST_F(Replay, TheProgramPrintsTheSameHashAndSaysSo) {
  const Outcome text = Sim("--replay " + File(), *dir_);
  EXPECT_EQ(text.exitCode, 0) << text.out << text.err;
  EXPECT_NE(text.out.find("state hash " + *live_ + " (the same as the recorded run's)"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("replayed " + std::to_string(frames_) + " recorded frames"),
            std::string::npos)
      << text.out;
  const Outcome json = Sim("--replay " + File() + " --json", *dir_);
  EXPECT_EQ(json.exitCode, 0) << json.err;
  const auto j = nlohmann::json::parse(json.out);
  EXPECT_EQ(j["state_hash"], *live_);
  EXPECT_EQ(j["replay"]["same"], true);
}

TEST_F(Replay, AFileCutOffOrFromAnotherBuildIsRefusedInOneLine) {
  const std::string good = ReadFile(File());
  const std::string build = engine::BuildIdentity::Sources();
  std::string foreign = good;
  foreign.replace(foreign.find(build), build.size(), "0123456789abcdef");
  struct Case {
    const char* what;
    std::string text;
    const char* says;
  };
  const Case cases[] = {
      {"cut off", good.substr(0, good.size() / 2), "truncated"},
      {"another build", foreign, "recorded by another build"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = (*dir_ / "bad.jsonl").string();
    std::ofstream(file, std::ios::binary) << c.text;
    const Outcome r = Sim("--replay " + file, *dir_);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.out.empty()) << "nothing played: " << r.out;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  // Another build's file plays when asked to; this one is the same game.
  const std::string file = (*dir_ / "foreign.jsonl").string();
  std::ofstream(file, std::ios::binary) << foreign;
  const Outcome r = Sim("--replay " + file + " --any-build", *dir_);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("another build"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("state hash " + *live_), std::string::npos) << r.out;
}

// The autopilot's own play as a recording: the all-unlocked nursery with its
// taps on the HUD replays to the state the run ended in, and the program says
// so when the file cannot be written.
TEST_F(Replay, AnAutopilotRunRecordedReplaysToItsState) {
  sim::SimOptions o;
  o.minutes = 0.75;
  o.seed = 7;
  o.allUnlocked = true;
  o.recordPath = (*dir_ / "autopilot.rec").string();
  sim::SimReport run;
  {
    // Gone before the replay: the game's managers are one a process.
    sim::Simulator recorded(o);
    run = recorded.Run();
    ASSERT_TRUE(recorded.RecordError().empty()) << recorded.RecordError();
  }
  std::string why;
  const auto recording = engine::InputRecording::Load(o.recordPath, &why);
  ASSERT_TRUE(recording) << why;
  EXPECT_EQ(recording->RecordedHash(), run.stateHash);
  EXPECT_EQ(recording->Frames().size(), size_t(0.75 * 3600 + 0.5));
  EXPECT_EQ(recording->GetStart().seed, 7u);
  EXPECT_FALSE(recording->GetStart().store.empty()) << "the unlocked sites are in its store";
  sim::SimOptions again;
  again.replay = &*recording;
  const sim::SimReport replayed = sim::Simulator(again).Run();
  EXPECT_EQ(replayed.stateHash, run.stateHash);
  EXPECT_EQ(replayed.familiesPaid, run.familiesPaid);

  const Outcome r = Sim("--minutes 0.1 --record " + (*dir_ / "no/such/folder.rec").string(), *dir_);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("cannot write the recording"), std::string::npos) << r.err;
}

}  // namespace
