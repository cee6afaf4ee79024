/*
 * Runs a Python script as a child process that turns a JSON report into a PNG. Draw puts the JSON
 * in a uniquely named temporary file, passes its path among the arguments, waits for the child and
 * then judges how it ended. Failures leave through one helper, which fills the caller's error
 * string if there is one.
 */
#include "app/sim/ChartScript.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

extern char** environ;

namespace sim {

std::string ChartScript::Script() {
  return NURSERY_CHART_SCRIPT;
}

std::string ChartScript::Python() {
  return NURSERY_PYTHON;
}

bool ChartScript::Draw(const std::string& reportJson, const std::string& png, int width, int height,
                       std::string* error, const std::string& plotted) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  std::string report = (std::filesystem::temp_directory_path() / "nursery-sim-XXXXXX").string();
  const int fd = mkstemp(report.data());
  if (fd < 0) return fail("cannot make a temporary file for the report");
  // A short write counts as failure too, or the script would read truncated JSON.
  const bool written =
      write(fd, reportJson.data(), reportJson.size()) == static_cast<ssize_t>(reportJson.size());
  close(fd);
  if (!written) {
    std::remove(report.c_str());
    return fail("cannot write the report to " + report);
  }
  const std::string python = Python(), script = Script(),
                    size = std::to_string(width) + "x" + std::to_string(height);
  std::vector<std::string> args = {python, script, report, "--out", png, "--size", size};
  if (!plotted.empty()) args.insert(args.end(), {"--data", plotted});
  std::vector<char*> argv;
  // argv points into the strings of args, so args must not change from here on.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, python.c_str(), nullptr, nullptr, argv.data(), environ);
  int status = 0;
  if (spawned == 0) waitpid(pid, &status, 0);
  std::remove(report.c_str());
  if (spawned != 0) return fail("cannot run " + python + " (scripts/deps.sh installs it)");
  // A child ended by a signal has no exit code, so it is tested for first.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return fail(script + " failed (its message is above)");
  return true;
}

}  // namespace sim
