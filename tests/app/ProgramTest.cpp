// The game program itself, started as a player would start it, in the cases
// where it must refuse to run: another copy already on the saved store (its
// message box ends with it), and no display to show a window on. Both leave
// the store untouched. Its start-up report, which a script reads, and where
// the environment has it keep its store.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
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

// The asan game's leak check at exit now and then crashes LeakSanitizer's
// own tracer (a GL driver library's thread-local block, gone with the
// library): the game's runs leave it off unless a test asks for it in its env.
void LeakCheckOffUnlessAsked() {
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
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
    LeakCheckOffUnlessAsked();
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
    auto run = [&] {
      return RunProgram({{"XDG_DATA_HOME", home.root.string()},
                         {"SDL_VIDEODRIVER", "offscreen"},
                         {"SDL_AUDIODRIVER", "dummy"},
                         {"ALSOFT_DRIVERS", "null"},
                         {"ASAN_OPTIONS", "detect_leaks=1"}},
                        {}, home.Err(), sig);
    };
    Outcome o = run();
    // The leak checker's own tracer crashing (not a leak it found) says
    // nothing of the game: that run is taken again, once.
    if (o.err.find("LeakSanitizer has encountered a fatal error") != std::string::npos) o = run();
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_TRUE(fs::exists(home.Store()));
  }
}

// An X server of the test's own (Xvfb), for the windows a real display shows.
class XServer {
 public:
  XServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      if (!freopen("/dev/null", "w", stderr) || !freopen("/dev/null", "w", stdout)) _exit(126);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
             "1024x1024x24", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    // It writes its display's number once it takes connections.
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~XServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// The processes of group `group` besides its leader, as /proc lists them.
std::vector<pid_t> OthersInGroup(pid_t group) {
  std::vector<pid_t> others;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/proc", ec)) {
    const std::string name = e.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = ReadFile(e.path() / "stat");
    const size_t end = stat.rfind(')');
    if (end == std::string::npos) continue;
    std::istringstream fields(stat.substr(end + 1));
    std::string state;
    pid_t parent = 0, pgrp = 0;
    fields >> state >> parent >> pgrp;
    const pid_t pid = std::stoi(name);
    if (pgrp == group && pid != group) others.push_back(pid);
  }
  return others;
}

// Starts the program in a process group of its own, which anything it starts joins.
pid_t StartProgram(const std::vector<std::pair<std::string, std::string>>& env,
                   const std::vector<std::string>& unset, const std::string& errFile) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    LeakCheckOffUnlessAsked();
    for (const auto& name : unset) unsetenv(name.c_str());
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    if (!freopen(errFile.c_str(), "w", stderr)) _exit(126);
    alarm(120);
    execl(NURSERY_PROGRAM, NURSERY_PROGRAM, static_cast<char*>(nullptr));
    _exit(127);
  }
  setpgid(pid, pid);  // before either side goes on
  return pid;
}

// Waits up to `seconds` for every process of group `group` to end, reaping
// them: children of ours, or orphans handed to us as their subreaper.
bool GroupEnds(pid_t group, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    const pid_t r = waitpid(-group, nullptr, WNOHANG);
    if (r > 0) continue;
    if (r < 0) return errno == ECHILD;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// A refused copy shows its box on a real display; killed, it leaves nothing
// running (no box holding the display, handed to init). SDL shows the box
// from a helper process of its own.
TEST(Program, ARefusedCopysMessageBoxEndsWithItWhenItIsKilled) {
  prctl(PR_SET_CHILD_SUBREAPER, 1);  // its orphans come to us, where we can see them
  for (int sig : {SIGTERM, SIGHUP, SIGKILL}) {
    SCOPED_TRACE(strsignal(sig));
    XServer x;
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
    DataHome home;
    engine::InstanceLock::Result result{};
    const auto first = engine::InstanceLock::Acquire(home.Store(), &result);
    ASSERT_EQ(result, engine::InstanceLock::Result::kAcquired);
    const pid_t copy = StartProgram({{"XDG_DATA_HOME", home.root.string()},
                                     {"DISPLAY", x.Display()},
                                     {"SDL_AUDIODRIVER", "dummy"}},
                                    {"SDL_VIDEODRIVER", "WAYLAND_DISPLAY"}, home.Err());
    // The box is up (or on its way) once the copy has a helper for it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (OthersInGroup(copy).empty() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    kill(copy, sig);
    int status = 0;
    waitpid(copy, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    EXPECT_TRUE(GroupEnds(copy, 10)) << "a process of the copy is still running";
    kill(-copy, SIGKILL);
    GroupEnds(copy, 10);
  }
  prctl(PR_SET_CHILD_SUBREAPER, 0);
}

// What a command prints on standard output.
std::string Output(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[256];
  while (fgets(buf, sizeof buf, p)) out += buf;
  pclose(p);
  return out;
}

// The window destroyed under the game (as `xdotool windowclose` does, or a
// window manager gone wrong) closes it as a close does: the press that came
// just before is saved, and no X error ends it.
TEST(Program, AWindowDestroyedUnderTheGameClosesItWithItsStoreSaved) {
  XServer x;
  ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
  DataHome home;
  const pid_t game = StartProgram({{"XDG_DATA_HOME", home.root.string()},
                                   {"DISPLAY", x.Display()},
                                   {"SDL_AUDIODRIVER", "dummy"},
                                   {"ALSOFT_DRIVERS", "null"}},
                                  {"SDL_VIDEODRIVER", "WAYLAND_DISPLAY"}, home.Err());
  const std::string xdotool = "DISPLAY=" + x.Display() + " timeout 60 xdotool ";
  // Shown, so it takes input (a window is named before it listens for keys).
  // Its own game's window only: should the display's number be one a game
  // played by hand also shows on, that game is not sent the key and closed.
  std::string window = Output(xdotool + "search --sync --all --onlyvisible --pid " +
                              std::to_string(game) + " --name '^Nursery$'");
  window = window.substr(0, window.find('\n'));
  EXPECT_NE(window, "") << ReadFile(home.Err());
  // The developer key (a thousand into the wallet), then the window goes.
  Output(xdotool + "key --window " + window + " a windowclose " + window);
  int status = 0;
  waitpid(game, &status, 0);  // the program's own alarm bounds this
  const std::string err = ReadFile(home.Err());
  ASSERT_TRUE(WIFEXITED(status)) << err;
  EXPECT_EQ(WEXITSTATUS(status), 0) << err;
  EXPECT_EQ(err.find("X Error"), std::string::npos) << err;
  const std::string sql = "SELECT value FROM store WHERE key = 'money'";
  EXPECT_EQ(Output("sqlite3 '" + home.Store() + "' \"" + sql + "\""), "1000\n") << err;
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
