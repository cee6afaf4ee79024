/*
 * Renders a finished run in two ways: as a JSON object for tools and as lines of text for a
 * person. Both read the same fields and change none, so they can be called in either order once
 * the run has filled the report. Unset optionals shape the output: they become null in the JSON
 * and another wording in the text. The memory and replay parts appear only when the run produced
 * them.
 */
#include "app/sim/SimReport.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>

namespace sim {

// An invariant counts as held while it has no first failed frame, so an empty list gives true.
bool SimReport::AllHeld() const {
  for (const Invariant& i : invariants)
    if (i.firstFailedFrame) return false;
  return true;
}

std::string SimReport::ToJson() const {
  using Json = nlohmann::ordered_json;
  // The ordered JSON type keeps keys in the order they are inserted, so the output follows the
  // order of the statements below.
  Json j;
  j["seed"] = seed;
  j["simulated_s"] = simulatedSeconds;
  j["wall_s"] = wallSeconds;
  // Simulated over wall time: 600 s simulated in 2 s gives 300. It is 0 when no wall time was
  // measured, which avoids a division by zero.
  j["speedup"] = Speedup();
  j["sites"] = Json::array();
  for (const Site& s : sites) {
    Json o{{"key", s.key}, {"price", s.price}};
    // The key is there for every site, with null for one that was not built; why_not is added only
    // in that case.
    o["built_at_s"] = s.builtAt ? Json(*s.builtAt) : Json(nullptr);
    if (!s.builtAt) o["why_not"] = s.why;
    j["sites"].push_back(o);
  }
  j["upgrades"] = Json::array();
  for (const Upgrade& u : upgrades)
    j["upgrades"].push_back({{"key", u.key}, {"level", u.level}, {"at_s", u.at}});
  j["wallet_per_minute"] = walletPerMinute;
  j["wallet_per_second"] = walletPerSecond;
  j["visits_per_minute"] = {{"happy", perMinute.visitsHappy},
                            {"angry", perMinute.visitsAngry},
                            {"unfed", perMinute.visitsUnfed}};
  j["families_paid_per_minute"] = perMinute.familiesPaid;
  j["visits"] = {{"happy", visitsHappy}, {"angry", visitsAngry}, {"unfed", visitsUnfed}};
  j["families_paid"] = familiesPaid;
  j["items"] = {{"collected", itemsCollected}, {"fed", itemsFed}, {"binned", itemsBinned}};
  j["banknotes"] = {{"thrown", banknotesThrown},       {"refused", banknotesRefused},
                    {"collected", banknotesCollected}, {"sent", banknotesSent},
                    {"placed", banknotesPlaced},       {"lost_at_reload", banknotesLostAtReload}};
  j["max_nodes"] = maxNodes;
  // Without memory samples the three keys are left out, so a reader must test for them and not
  // expect zeros.
  if (!residentKbPerMinute.empty()) {
    j["resident_kb_per_minute"] = residentKbPerMinute;
    j["peak_resident_kb"] = peakResidentKb;
    j["nodes_per_minute"] = nodesPerMinute;
  }
  j["state_hash"] = stateHash;
  if (replay.played) {
    // Same also answers true when the recording has no hash. A reader must see that recorded_hash
    // is not null before taking "same" as a real match.
    j["replay"] = {
        {"frames", replay.frames},
        {"recorded_hash", replay.recordedHash.empty() ? Json(nullptr) : Json(replay.recordedHash)},
        {"same", replay.Same(stateHash)}};
    if (!replay.note.empty()) j["replay"]["note"] = replay.note;
  }
  j["invariants"] = Json::array();
  for (const Invariant& i : invariants) {
    Json o{{"name", i.name}, {"held", !i.firstFailedFrame}};
    o["first_failed_frame"] = i.firstFailedFrame ? Json(*i.firstFailedFrame) : Json(nullptr);
    if (i.firstFailedFrame) o["detail"] = i.detail;
    j["invariants"].push_back(o);
  }
  return j.dump();
}

std::string SimReport::ToText() const {
  std::ostringstream o;
  // Reused for each formatted line; snprintf stops at its size, so a long key or reason is cut and
  // cannot overrun it.
  char line[160];
  std::snprintf(line, sizeof line, "seed %llu: %.1f s simulated in %.2f s (%.0fx)\n",
                static_cast<unsigned long long>(seed), simulatedSeconds, wallSeconds, Speedup());
  o << line;
  if (replay.played) {
    o << "replayed " << replay.frames << " recorded frames";
    if (!replay.note.empty()) o << " (" << replay.note << ")";
    o << '\n';
  }
  o << "state hash " << stateHash;
  // Says nothing about a match when no hash was recorded, because Same would then be true with
  // nothing compared.
  if (replay.played && !replay.recordedHash.empty())
    o << (replay.Same(stateHash)
              ? " (the same as the recorded run's)"
              : " (the recorded run ended at " + replay.recordedHash + ": NOT the same)");
  o << "\nsites:\n";
  for (const Site& s : sites) {
    if (s.builtAt)
      std::snprintf(line, sizeof line, "  %-22s %3d  built at %.1f s\n", s.key.c_str(), s.price,
                    *s.builtAt);
    else
      std::snprintf(line, sizeof line, "  %-22s %3d  not built: %s\n", s.key.c_str(), s.price,
                    s.why.c_str());
    o << line;
  }
  o << "upgrades:\n";
  for (const Upgrade& u : upgrades) {
    std::snprintf(line, sizeof line, "  %-22s level %d at %.1f s\n", u.key.c_str(), u.level, u.at);
    o << line;
  }
  o << "wallet per minute:";
  for (int32_t w : walletPerMinute) o << ' ' << w;
  o << "\nvisits: " << visitsHappy << " happy, " << visitsAngry << " angry, " << visitsUnfed
    << " unfed; families paid: " << familiesPaid << '\n';
  o << "items: " << itemsCollected << " collected, " << itemsFed << " fed, " << itemsBinned
    << " binned\n";
  o << "banknotes: " << banknotesThrown << " thrown, " << banknotesRefused << " refused, "
    << banknotesCollected << " collected, " << banknotesSent << " sent, " << banknotesPlaced
    << " placed, " << banknotesLostAtReload << " lost at a reload\n";
  o << "most nodes alive: " << maxNodes << '\n';
  if (!residentKbPerMinute.empty()) {
    o << "resident KiB per minute:";
    for (int64_t kb : residentKbPerMinute) o << ' ' << kb;
    o << " (peak " << peakResidentKb << ")\nnodes per minute:";
    for (size_t n : nodesPerMinute) o << ' ' << n;
    o << '\n';
  }
  o << "invariants:\n";
  for (const Invariant& i : invariants) {
    // "held" is padded to the width of "FAILED " so that the names line up.
    o << "  " << (i.firstFailedFrame ? "FAILED " : "held   ") << i.name;
    if (i.firstFailedFrame)
      o << " (first at frame " << *i.firstFailedFrame << ": " << i.detail << ')';
    o << '\n';
  }
  return o.str();
}

}  // namespace sim
