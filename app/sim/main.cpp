// nursery-sim: plays the real nursery headless with an autopilot, or replays a
// recorded play (nursery --record), and reports how it went (exit 1 when a
// promise of the game broke on the way or a replay did not end where its
// recording did; 2 when a recording is refused or the chart cannot be drawn).
#include <CLI/CLI.hpp>
#include <cstdio>
#include <optional>

#include "app/sim/ChartScript.h"
#include "app/sim/Simulator.h"
#include "platform/core/InputRecording.h"

// Gathers the command line into one SimOptions, builds a Simulator from it, runs it and turns the
// report into output and an exit code. A replay is loaded before the simulator exists, since the
// options carry just a pointer to it. The recording error is asked for after the run and ends the
// program before the report is printed. Errors go to stderr, which leaves stdout to the report.
int main(int argc, char** argv) {
  CLI::App app{"Plays the nursery headless with an autopilot and reports how it went."};
  sim::SimOptions o;
  int32_t startMoney = 0;
  bool json = false;
  std::string chart;
  std::pair<int, int> chartSize{1600, 1000};
  std::string replayPath;
  bool anyBuild = false;
  auto* minutes = app.add_option("--minutes", o.minutes, "simulated minutes to play")
                      ->check(CLI::PositiveNumber);
  auto* seed = app.add_option("--seed", o.seed, "seed of the random numbers");
  auto* store =
      app.add_option("--store", o.storePath, "a SQLite store file to play on (kept afterwards)");
  auto* money = app.add_option("--start-money", startMoney, "wallet to start with")
                    ->check(CLI::NonNegativeNumber);
  auto* unlocked = app.add_flag("--all-unlocked", o.allUnlocked,
                                "every site built, playgrounds at level 4, upgrades at level 5");
  auto* replay = app.add_option("--replay", replayPath,
                                "play a recording (nursery --record FILE) instead of the "
                                "autopilot, from the seed and store it started with");
  // CLI11 makes an exclusion mutual, so either order on the command line is refused at the parse.
  replay->excludes(minutes)->excludes(seed)->excludes(store)->excludes(money)->excludes(unlocked);
  app.add_option("--record", o.recordPath,
                 "record the autopilot's play into this file (a recording the game, the web "
                 "page and --replay play)")
      ->excludes(replay);
  app.add_flag("--any-build", anyBuild,
               "with --replay, play a recording of another build too (it may go its own way)")
      ->needs(replay);
  app.add_flag("--json", json, "print the report as one JSON object");
  app.add_flag("--memory", o.sampleMemory,
               "report the resident size at the start and after every simulated minute");
  app.add_option("--chart", chart,
                 "draw the run into this PNG (wallet, sites and upgrades, visits and families "
                 "per minute; scripts/sim_chart.py)");
  // 1600x1000 splits at the x into 1600 and 1000; the range applies to each number, so 100x1000 is
  // refused.
  app.add_option("--chart-size", chartSize, "the chart's width and height in pixels")
      ->delimiter('x')
      ->check(CLI::Range(200, 10000));
  // Returns from main on a bad option or --help, with CLI11's own exit code.
  CLI11_PARSE(app, argc, argv);
  // Tests whether the option was given, not its value: --start-money 0 still overrides the
  // default.
  if (*money) o.startMoney = startMoney;

  // Declared ahead of the simulator so that it is destroyed after it: o.replay points into this
  // object.
  std::optional<engine::InputRecording> recording;
  if (!replayPath.empty()) {
    std::string why;
    recording = engine::InputRecording::Load(replayPath, &why, anyBuild);
    if (!recording) {
      std::fprintf(stderr, "nursery-sim: %s\n", why.c_str());
      return 2;
    }
    o.replay = &*recording;
  }
  sim::Simulator simulator(o);
  const sim::SimReport report = simulator.Run();
  if (!simulator.RecordError().empty()) {
    std::fprintf(stderr, "nursery-sim: %s\n", simulator.RecordError().c_str());
    return 2;
  }
  std::fputs((json ? report.ToJson() + "\n" : report.ToText()).c_str(), stdout);
  if (!chart.empty()) {
    // Gets the report out of the buffer before the drawing starts, which may take a while or fail.
    std::fflush(stdout);
    std::string error;
    if (!sim::ChartScript::Draw(report.ToJson(), chart, chartSize.first, chartSize.second,
                                &error)) {
      std::fprintf(stderr, "nursery-sim: no chart: %s\n", error.c_str());
      return 2;
    }
    // Left out with --json, where a further line would spoil the single object on stdout.
    if (!json) std::printf("chart: %s\n", chart.c_str());
  }
  // A failed chart has already returned 2 by here, even if a promise broke too.
  return report.AllHeld() && report.replay.Same(report.stateHash) ? 0 : 1;
}
