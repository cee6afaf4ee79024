// ChartScript: draws a simulator run as a PNG by handing its JSON report to
// scripts/sim_chart.py (matplotlib, Debian's python). The script reads the
// report alone; this only writes it to a temporary file and waits.
#pragma once

#include <string>

namespace sim {

class ChartScript {
 public:
  // The script and the python it runs with, as the build found them.
  static std::string Script();
  static std::string Python();
  // Writes `png` (width x height pixels) from `reportJson`; false with
  // `error` set when the script could not run or failed. With `plotted`, the
  // script also writes there the numbers it drew, as JSON.
  static bool Draw(const std::string& reportJson, const std::string& png, int width, int height,
                   std::string* error, const std::string& plotted = "");
};

}  // namespace sim
