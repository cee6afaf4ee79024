// The game program records a play: started with --record on a store with
// progress in it, run on real frame times and closed by a signal, it prints
// the state hash its run ended in, and the file replays headless to that hash.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "content/NurseryReplay.h"
#include "content/StateHash.h"
#include "platform/core/InputRecording.h"
#include "platform/sqlite/SqliteStoreBackend.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Frames in the recording the game is writing (0 while it does not read:
// not begun, or caught between two writes).
size_t Frames(const std::string& path) {
  const auto r = engine::InputRecording::Load(path, nullptr);
  return r ? r->Frames().size() : 0;
}

struct Home {
  fs::path root;
  Home() {
    std::string pattern = (fs::temp_directory_path() / "nursery-record-XXXXXX").string();
    root = mkdtemp(pattern.data());
  }
  ~Home() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  std::string At(const char* name) const { return (root / name).string(); }
};

// Starts the game with `args`; once `ready` holds (or a minute passed) it is
// sent `stop` (SIGTERM: asked to close). The exit status (-1 when a signal
// ended it), standard output and error.
struct Outcome {
  int exitCode = -1;
  std::string out, err;
};
Outcome RunGame(const Home& home, const std::vector<std::string>& args,
                const std::function<bool()>& ready, int stop = SIGTERM) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("XDG_DATA_HOME", home.root.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    // As the other program tests run it: the asan game's leak check at exit
    // now and then crashes LeakSanitizer's own tracer.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    if (!freopen(home.At("err.txt").c_str(), "w", stderr)) _exit(126);
    if (!freopen(home.At("out.txt").c_str(), "w", stdout)) _exit(126);
    alarm(120);
    std::vector<char*> argv{const_cast<char*>(NURSERY_PROGRAM)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(NURSERY_PROGRAM, argv.data());
    _exit(127);
  }
  // Waiting on the program, not timing the game: its frames take what they take.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int status = 0;
  bool exited = false;
  while (!ready() && std::chrono::steady_clock::now() < giveUp) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      exited = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!exited) {
    kill(pid, stop);
    waitpid(pid, &status, 0);
  }
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(home.At("out.txt")),
          ReadFile(home.At("err.txt"))};
}

TEST(RecordProgram, ARecordedRunPrintsTheHashItsReplayComesTo) {
  Home home;
  {
    // Progress from earlier runs: the recording starts from it.
    fs::create_directories(home.root / "nursery" / "nursery");
    engine::SqliteStoreBackend store((home.root / "nursery" / "nursery" / "store.db").string());
    store.Write("money", 30);
    store.Write("isTutorialShown", 1);
    store.Write("site-seats-b", 1);
    store.Save();
  }
  const std::string file = home.At("play.jsonl");
  const Outcome o = RunGame(home, {"--record", file}, [&] { return Frames(file) > 150; });
  ASSERT_EQ(o.exitCode, 0) << o.err;

  std::string why;
  const auto r = engine::InputRecording::Load(file, &why);
  ASSERT_TRUE(r) << why;
  EXPECT_TRUE(r->Ended()) << "a close by signal is a normal end";
  EXPECT_GT(r->Frames().size(), 150u);
  EXPECT_EQ(r->GetStart().store.at("money"), 30);
  EXPECT_EQ(r->GetStart().store.at("site-seats-b"), 1);
  std::set<float> times;
  for (const auto& f : r->Frames()) times.insert(f.dt);
  EXPECT_GT(times.size(), 3u) << "real frame times, not a fixed step";

  const std::string printed = "state hash " + r->RecordedHash() + " (" +
                              std::to_string(r->Frames().size()) + " frames recorded into " + file +
                              ")\n";
  EXPECT_EQ(o.out, printed);
  EXPECT_EQ(content::StateHash::Text(content::NurseryReplay::Play(*r)), r->RecordedHash())
      << "the headless replay ends where the game did";
}

// Killed where it stands, as a crash ends it: the file holds every frame
// the game began, and plays.
TEST(RecordProgram, AKilledGameLeavesARecordingThatPlays) {
  Home home;
  const std::string file = home.At("play.jsonl");
  const Outcome o = RunGame(
      home, {"--record", file}, [&] { return Frames(file) > 60; }, SIGKILL);
  EXPECT_EQ(o.exitCode, -1) << "killed";
  std::string why;
  const auto r = engine::InputRecording::Load(file, &why);
  ASSERT_TRUE(r) << why;
  EXPECT_FALSE(r->Ended());
  EXPECT_GE(r->Frames().size(), 60u);
  EXPECT_NE(r->Note().find("did not close normally"), std::string::npos) << r->Note();
  EXPECT_TRUE(r->RecordedHash().empty());
  content::NurseryReplay::Play(*r);  // plays to its last frame
}

TEST(RecordProgram, ARecordingThatCannotBeWrittenStopsTheGameInOneLine) {
  Home home;
  const Outcome o =
      RunGame(home, {"--record", home.At("no-such-folder/play.jsonl")}, [] { return false; });
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_NE(o.err.find("cannot write the recording"), std::string::npos) << o.err;
  EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
}

}  // namespace
