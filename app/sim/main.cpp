// nursery-sim: plays the real nursery headless with an autopilot and reports
// how it went (exit 1 when a promise of the game broke on the way).
#include <CLI/CLI.hpp>
#include <cstdio>

#include "app/sim/Simulator.h"

int main(int argc, char** argv) {
  CLI::App app{"Plays the nursery headless with an autopilot and reports how it went."};
  sim::SimOptions o;
  int32_t startMoney = 0;
  bool json = false;
  app.add_option("--minutes", o.minutes, "simulated minutes to play")->check(CLI::PositiveNumber);
  app.add_option("--seed", o.seed, "seed of the random numbers");
  app.add_option("--store", o.storePath, "a SQLite store file to play on (kept afterwards)");
  auto* money = app.add_option("--start-money", startMoney, "wallet to start with")
                    ->check(CLI::NonNegativeNumber);
  app.add_flag("--all-unlocked", o.allUnlocked,
               "every site built, playgrounds at level 4, upgrades at level 5");
  app.add_flag("--json", json, "print the report as one JSON object");
  app.add_flag("--memory", o.sampleMemory,
               "report the resident size at the start and after every simulated minute");
  CLI11_PARSE(app, argc, argv);
  if (*money) o.startMoney = startMoney;

  sim::Simulator simulator(o);
  const sim::SimReport report = simulator.Run();
  std::fputs((json ? report.ToJson() + "\n" : report.ToText()).c_str(), stdout);
  return report.AllHeld() ? 0 : 1;
}
