// The game program itself, started as a player would start it, in the cases
// where it must refuse to run: another copy already on the saved store, and
// no display to show a window on. Both leave the store untouched. Its
// start-up report, which a script reads, and where the environment has it
// keep its store.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sqlite/InstanceLock.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
  int exitCode = -1;
  std::string err;
  std::string out;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the program with `env` set on top of ours (and `unset` removed), in
// `workDir` if given. With `closeWith` that signal is sent at once; the
// program starts with it blocked, so it waits until the game takes it (as a
// close asked for at any moment).
Outcome RunProgram(const std::vector<std::pair<std::string, std::string>>& env,
                   const std::vector<std::string>& unset, const std::string& errFile,
                   int closeWith = 0, const char* flag = nullptr, const std::string& workDir = {}) {
  const std::string outFile = errFile + ".out";
  std::fflush(nullptr);
  sigset_t block, old;
  sigemptyset(&block);
  if (closeWith) sigaddset(&block, closeWith);
  sigprocmask(SIG_BLOCK, &block, &old);
  const pid_t pid = fork();
  if (pid == 0) {
    for (const auto& name : unset) unsetenv(name.c_str());
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    if (!freopen(errFile.c_str(), "w", stderr)) _exit(126);
    if (!freopen(outFile.c_str(), "w", stdout)) _exit(126);
    if (!workDir.empty() && chdir(workDir.c_str()) != 0) _exit(126);
    alarm(120);  // a copy that wrongly runs on unseen is ended, and the test fails
    execl(NURSERY_PROGRAM, NURSERY_PROGRAM, flag, static_cast<char*>(nullptr));
    _exit(127);
  }
  sigprocmask(SIG_SETMASK, &old, nullptr);
  if (closeWith) kill(pid, closeWith);
  int status = 0;
  waitpid(pid, &status, 0);
  Outcome o;
  o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  o.err = ReadFile(errFile);
  o.out = ReadFile(outFile);
  return o;
}

struct DataHome {
  fs::path root;
  DataHome() {
    std::string pattern = (fs::temp_directory_path() / "nursery-program-XXXXXX").string();
    root = mkdtemp(pattern.data());
  }
  ~DataHome() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  // Where the game keeps its store under this XDG_DATA_HOME.
  std::string Store() const { return (root / "nursery" / "nursery" / "store.db").string(); }
  std::string Err() const { return (root / "stderr.txt").string(); }
};

TEST(Program, ASecondCopyOnTheSameStoreSaysSoAndLeavesTheStoreAlone) {
  DataHome home;
  engine::InstanceLock::Result result{};
  const auto first = engine::InstanceLock::Acquire(home.Store(), &result);  // the running copy
  ASSERT_EQ(result, engine::InstanceLock::Result::kAcquired);
  const Outcome o = RunProgram({{"XDG_DATA_HOME", home.root.string()},
                                {"SDL_VIDEODRIVER", "offscreen"},
                                {"SDL_AUDIODRIVER", "dummy"}},
                               {}, home.Err());
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_NE(o.err.find("already running"), std::string::npos) << o.err;
  EXPECT_FALSE(fs::exists(home.Store()));
}

// The whole program from start to a close by signal: a clean exit (in the
// asan build too: nothing leaks but what the suppressions name) and a store.
TEST(Program, ACloseSignalEndsTheGameWithStatusZeroAndItsStoreSaved) {
  for (int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    DataHome home;
    const Outcome o = RunProgram({{"XDG_DATA_HOME", home.root.string()},
                                  {"SDL_VIDEODRIVER", "offscreen"},
                                  {"SDL_AUDIODRIVER", "dummy"},
                                  {"ALSOFT_DRIVERS", "null"}},
                                 {}, home.Err(), sig);
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_TRUE(fs::exists(home.Store()));
  }
}

TEST(Program, WithoutADisplayItExitsInsteadOfRunningUnseen) {
  DataHome home;
  // A display that is not there, and no driver asked for by name.
  const Outcome o = RunProgram(
      {{"XDG_DATA_HOME", home.root.string()}, {"DISPLAY", ":4093"}, {"SDL_AUDIODRIVER", "dummy"}},
      {"SDL_VIDEODRIVER", "WAYLAND_DISPLAY"}, home.Err());
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_NE(o.err.find("cannot open a window"), std::string::npos) << o.err;
  EXPECT_FALSE(fs::exists(home.Store()));
}

// The report ends the program after its first frame by itself (no close
// asked for): one line a script reads, and a normal exit with the store saved.
TEST(Program, TheStartupReportPrintsOneLineAndExitsAfterTheFirstFrame) {
  DataHome home;
  const Outcome o = RunProgram({{"XDG_DATA_HOME", home.root.string()},
                                {"SDL_VIDEODRIVER", "offscreen"},
                                {"SDL_AUDIODRIVER", "dummy"},
                                {"ALSOFT_DRIVERS", "null"}},
                               {}, home.Err(), 0, "--report-startup");
  EXPECT_EQ(o.exitCode, 0) << o.err;
  std::istringstream out(o.out);
  std::string key, rest;
  double ms = -1;
  out >> key >> ms;
  std::getline(out >> std::ws, rest, '\0');
  EXPECT_EQ(key, "startup_ms") << o.out;
  EXPECT_GT(ms, 0) << o.out;
  EXPECT_EQ(rest, "") << o.out;
  EXPECT_TRUE(fs::exists(home.Store()));
}

// The data folder from the environment as the XDG base directory rules read
// it: an empty or relative XDG_DATA_HOME falls back to $HOME/.local/share; with
// no absolute HOME either there is no folder, the line that says so names the
// reason, and the game plays on memory without writing anything anywhere.
TEST(Program, TheDataFolderFollowsTheBaseDirectoryRulesOrNothingIsKept) {
  struct Case {
    const char* name;
    const char* xdg;   // "<home>" stands for the case's home folder
    const char* home;  // likewise; "" is an empty HOME
    bool kept;         // the store under <home>/.local/share
    const char* said;  // in the line of a run that keeps nothing
  };
  for (const Case& c :
       {Case{"XdgEmpty", "", "<home>", true, ""}, Case{"XdgRelative", "data", "<home>", true, ""},
        Case{"BothEmpty", "", "", false, "no folder for saved progress (HOME is empty)"},
        Case{"XdgRelativeHomeRelative", "data", "home", false,
             "(XDG_DATA_HOME is not an absolute path (\"data\") and HOME is not an "
             "absolute path (\"home\"))"}}) {
    SCOPED_TRACE(c.name);
    DataHome box;
    const fs::path home = box.root / "home", work = box.root / "work";
    fs::create_directories(home);
    fs::create_directories(work);
    auto expand = [&](std::string s) {
      if (s == "<home>") s = home.string();
      return s;
    };
    const Outcome o = RunProgram({{"XDG_DATA_HOME", expand(c.xdg)},
                                  {"HOME", expand(c.home)},
                                  {"SDL_VIDEODRIVER", "offscreen"},
                                  {"SDL_AUDIODRIVER", "dummy"},
                                  {"ALSOFT_DRIVERS", "null"}},
                                 {}, box.Err(), 0, "--report-startup", work.string());
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(fs::exists(home / ".local/share/nursery/nursery/store.db"), c.kept) << o.err;
    // Nothing under the working folder, where a relative folder would have put it.
    EXPECT_TRUE(fs::is_empty(work)) << o.err;
    if (!c.kept) {
      EXPECT_NE(o.err.find(c.said), std::string::npos) << o.err;
      EXPECT_NE(o.err.find("keeps nothing"), std::string::npos) << o.err;
      EXPECT_TRUE(fs::is_empty(home)) << o.err;
    }
  }
}

}  // namespace
