// Cold start of the desktop game: runs the built `nursery` with
// --report-startup as a child process and reports the milliseconds it prints
// (process start to the first frame on screen) as the manual time. Headless
// the way the game allows it (the offscreen video driver asked for by name),
// sound on the null drivers, a fresh data folder each run so no saved store
// or instance lock carries over. Two cases: an empty shader cache for every
// run (a new user's first start) and one warmed by an untimed run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct TempDir {
  fs::path path;
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "nursery-startup-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

struct Start {
  double reportedMs = -1;  // what the program printed
  double wallMs = 0;       // spawn to exit, seen from here
  std::string error;
};

// One start of the game on `shaderCache`, in a data folder of its own.
Start RunOnce(const fs::path& shaderCache) {
  Start s;
  TempDir data;
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string kv = *e;
    for (const char* drop : {"XDG_DATA_HOME=", "SDL_VIDEODRIVER=", "SDL_AUDIODRIVER=",
                             "ALSOFT_DRIVERS=", "MESA_SHADER_CACHE_DIR="})
      if (kv.rfind(drop, 0) == 0) goto skip;
    env.push_back(kv);
  skip:;
  }
  env.push_back("XDG_DATA_HOME=" + data.path.string());
  env.push_back("SDL_VIDEODRIVER=offscreen");
  env.push_back("SDL_AUDIODRIVER=dummy");
  env.push_back("ALSOFT_DRIVERS=null");
  env.push_back("MESA_SHADER_CACHE_DIR=" + shaderCache.string());
  std::vector<char*> envp;
  for (std::string& kv : env) envp.push_back(kv.data());
  envp.push_back(nullptr);

  int out[2];
  if (pipe(out) != 0) {
    s.error = "pipe";
    return s;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  char program[] = NURSERY_PROGRAM;
  char flag[] = "--report-startup";
  char* argv[] = {program, flag, nullptr};
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  char buf[256];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
  close(out[0]);
  if (spawned != 0) {
    s.error = "cannot start " + std::string(program);
    return s;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  s.wallMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    s.error = "the game did not exit with 0";
    return s;
  }
  const size_t at = text.find("startup_ms ");
  if (at == std::string::npos) {
    s.error = "no startup_ms line in: " + text;
    return s;
  }
  s.reportedMs = std::strtod(text.c_str() + at + 11, nullptr);
  return s;
}

void Report(benchmark::State& state, double reported, double wall) {
  const double n = double(state.iterations());
  state.counters["startup_ms"] = n > 0 ? reported / n : 0;
  state.counters["wall_ms"] = n > 0 ? wall / n : 0;  // includes tearing down
}

// Times starts made by `start` (one per iteration), stopping at the first
// that fails.
template <typename StartFn>
void TimeStarts(benchmark::State& state, StartFn start) {
  double reported = 0, wall = 0;
  for (auto _ : state) {
    const Start s = start();
    if (!s.error.empty()) {
      state.SkipWithError(s.error.c_str());
      return;
    }
    state.SetIterationTime(s.reportedMs / 1000.0);
    reported += s.reportedMs;
    wall += s.wallMs;
  }
  Report(state, reported, wall);
}

void BM_StartupEmptyShaderCache(benchmark::State& state) {
  TimeStarts(state, [] {
    TempDir cache;  // a new user's: nothing compiled yet
    return RunOnce(cache.path);
  });
}

void BM_StartupWarmShaderCache(benchmark::State& state) {
  TempDir cache;
  const Start first = RunOnce(cache.path);  // fills the cache; not timed
  if (!first.error.empty()) {
    state.SkipWithError(first.error.c_str());
    return;
  }
  TimeStarts(state, [&cache] { return RunOnce(cache.path); });
}

BENCHMARK(BM_StartupEmptyShaderCache)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_StartupWarmShaderCache)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
