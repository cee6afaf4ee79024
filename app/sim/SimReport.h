// SimReport: what one simulator run found: timings, when each site was built
// and each upgrade bought, the wallet second by second and minute by minute,
// the visits and paying families minute by minute, the counts of visits, items
// and banknotes, and every invariant with the first frame it failed at.
// Printed for a person, or as one JSON object for other tools (the chart
// script, scripts/sim_chart.py, draws the run from it alone).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

struct SimReport {
  uint64_t seed = 0;
  double simulatedSeconds = 0;
  double wallSeconds = 0;
  double Speedup() const { return wallSeconds > 0 ? simulatedSeconds / wallSeconds : 0; }

  struct Site {
    std::string key;
    int32_t price = 0;
    std::optional<double> builtAt;  // simulated seconds; none: not built in this run
    std::string why;                // why not, when it was not
  };
  std::vector<Site> sites;
  struct Upgrade {
    std::string key;  // "stackAmountLevel", "stackCollectSpeedLevel" or a playground's key
    int32_t level = 0;
    double at = 0;
  };
  std::vector<Upgrade> upgrades;
  std::vector<int32_t> walletPerMinute;  // at 0 s, 60 s, 120 s ...
  std::vector<int32_t> walletPerSecond;  // at 0 s, 1 s, 2 s ...
  // Counted within each minute of the run (the last one may be partial).
  struct PerMinute {
    std::vector<int> visitsHappy, visitsAngry, visitsUnfed, familiesPaid;
  } perMinute;

  int visitsHappy = 0, visitsAngry = 0, visitsUnfed = 0;
  int familiesPaid = 0;
  int itemsCollected = 0, itemsFed = 0, itemsBinned = 0;
  int banknotesThrown = 0, banknotesRefused = 0, banknotesCollected = 0;
  int banknotesSent = 0, banknotesPlaced = 0, banknotesLostAtReload = 0;
  size_t maxNodes = 0;
  // With memory sampling on: the process's resident size (KiB) at the start
  // and after every simulated minute, and its peak; empty otherwise.
  std::vector<int64_t> residentKbPerMinute;
  int64_t peakResidentKb = 0;
  std::vector<size_t> nodesPerMinute;  // nodes alive at the same moments

  std::string stateHash;  // the state hash at the end ("0x..."), as a recorded play's
  // A replayed recording: its frames, the hash its run ended with ("" when
  // the file has none) and what the file said worth knowing.
  struct Replay {
    bool played = false;
    size_t frames = 0;
    std::string recordedHash;
    std::string note;
    bool Same(const std::string& hash) const {
      return recordedHash.empty() || recordedHash == hash;
    }
  } replay;

  struct Invariant {
    std::string name;
    std::optional<int64_t> firstFailedFrame;
    std::string detail;  // what was seen at the first failure
  };
  std::vector<Invariant> invariants;
  bool AllHeld() const;

  std::string ToJson() const;
  std::string ToText() const;
};

}  // namespace sim
