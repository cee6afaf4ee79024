/*
 * Plays the nursery scene without a window and fills a SimReport from it. The constructor prepares
 * the world, from a recording or from the options and a store; Run then advances it frame by
 * frame. In a live run the autopilot's decisions become pointer events through Finger, while a
 * replay steps itself. After each frame Observer compares the world and the event counts with what
 * it remembers, and at the end its Finish adds the totals. The event counts come from static
 * GameStatistics calls, not from the world object.
 */
#include "app/sim/Simulator.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <sstream>
#include <utility>
#include <vector>

#include "app/sim/Autopilot.h"
#include "content/NurseryReplay.h"
#include "content/NurseryScene.h"
#include "content/StateHash.h"
#include "economy/BuildingSite.h"
#include "economy/Money.h"
#include "families/Playground.h"
#include "nursery/Baby.h"
#include "nursery/BabySeat.h"
#include "platform/Engine.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/InputRecorder.h"
#include "platform/core/InputRecording.h"
#include "platform/haptics/VibratorBridge.h"
#include "platform/headless/HeadlessRunner.h"
#include "platform/headless/RecordingAudioDevice.h"
#include "platform/headless/RecordingVibratorBackend.h"
#include "platform/sqlite/SqliteStoreBackend.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "player/PlayerManager.h"
#include "shell/GameStatistics.h"
#include "shell/UIManager.h"

namespace sim {

using VrellTemplate::GameStatistics;

namespace {

// The process's resident size and its peak so far, in KiB (0 where unknown).
int64_t ResidentKb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  // The second number in statm is the resident size in pages: 2500 pages of 4096 bytes make 2500 *
  // 4 = 10000 KiB. A failed open or parse leaves 0 here.
  return int64_t(resident) * (sysconf(_SC_PAGESIZE) / 1024);
}

int64_t PeakResidentKb() {
  rusage usage{};
  return getrusage(RUSAGE_SELF, &usage) == 0 ? int64_t(usage.ru_maxrss) : 0;  // KiB on Linux
}

engine::WorldConfig Config(const SimOptions& o) {
  engine::WorldConfig c;
  c.seed = o.seed;
  return c;
}

template <class T>
std::vector<engine::Handle<T>> Everywhere(engine::World& w) {
  // Gathers handles, not raw pointers, because the observer keeps them for the whole run and must
  // be able to notice that a component has gone.
  std::vector<engine::Handle<T>> out;
  for (engine::Node* root : w.Roots())
    for (T* t : root->GetComponentsInChildren<T>(true)) out.push_back(t->template Self<T>());
  return out;
}

// A finger on the play area, held and moved as the autopilot steers.
class Finger {
 public:
  explicit Finger(engine::World& w) : w_(w) {}
  // The first direction presses pointer 1, later ones move that same press, and no direction lifts
  // it where it last was. Each move is measured from the press point, not from the last position,
  // so a direction held for many frames keeps the finger still and does not drag it further away.
  void Steer(const std::optional<engine::Vec2>& dir) {
    engine::Input& in = w_.GetInput();
    if (!dir) {
      if (down_) in.Pointer(engine::PointerPhase::Up, 1, at_);
      down_ = false;
      return;
    }
    VrellTemplate::UIManager* ui = VrellTemplate::UIManager::instance.Get();
    engine::Joystick* stick =
        ui ? ui->GetNode().GetComponentInChildren<engine::Joystick>() : nullptr;
    const engine::Canvas* canvas =
        stick ? stick->GetNode().GetComponentInParent<engine::Canvas>() : nullptr;
    // The radius is scaled to screen pixels, so a direction of length 1 puts the finger one stick
    // radius from the press. With no joystick found the distance is 150 * 0.5 = 75 pixels.
    const float pixels = (stick ? stick->radius : 150) * (canvas ? canvas->ScaleFactor() : 0.5f);
    if (!down_) {
      const engine::Vec2 size = in.WindowSize();
      pressAt_ = {size.x * 0.5f, size.y * 0.6f};
      in.Pointer(engine::PointerPhase::Down, 1, pressAt_);
      down_ = true;
    }
    at_ = pressAt_ + engine::Vec2(dir->x, -dir->y) * pixels;  // screen y grows downward
    in.Pointer(engine::PointerPhase::Move, 1, at_);
  }
  void Tap(const engine::Node& ui) {
    // Layout runs before the corners are read, so that the tap lands where the element is now.
    w_.GetUi().Layout();
    const engine::RectTransform* r = ui.GetComponent<engine::RectTransform>();
    if (!r) return;
    const auto c = r->ScreenCorners();
    // Corners 0 and 2 lie opposite each other, so their mean is the centre.
    const engine::Vec2 centre = (c[0] + c[2]) * 0.5f;
    // Pointer 2 is used so that a steering press held by pointer 1 goes on undisturbed.
    w_.GetInput().Pointer(engine::PointerPhase::Down, 2, centre);
    w_.GetInput().Pointer(engine::PointerPhase::Up, 2, centre);
  }

 private:
  engine::World& w_;
  bool down_ = false;
  // pressAt_ stays fixed for one press; at_ is the last position sent, which the lift reuses.
  engine::Vec2 pressAt_{0}, at_{0};
};

}  // namespace

// Remembers what the per-frame checks compare against. Entry i of built belongs to entry i of
// sites, and playgroundLevels matches playgrounds in the same way, so each pair must be filled
// together.
struct Simulator::Observer {
  // These values index report.invariants, so their order must match the names pushed in the
  // constructor: kStack is 3 and finds the fourth name. kChecks is only the count.
  enum Check { kMoney, kInFlight, kWallet, kStack, kSeats, kNodes, kChecks };

  engine::World& w;
  SimReport& report;
  size_t nodeBound;
  int64_t frame = 0;
  bool started = false;
  int32_t walletStart = 0;
  int64_t spent = 0;  // banknotes paid for character upgrades
  int32_t stackLevel = 1, speedLevel = 1;
  std::vector<engine::Handle<BuildingSite>> sites;
  std::vector<bool> built;
  std::vector<engine::Handle<Playground>> playgrounds;
  std::vector<int32_t> playgroundLevels;
  std::vector<engine::Handle<BabySeat>> seats;
  std::deque<double> recentCollects;  // times of pickups whose banknote may not have landed
  int lastCollected = 0;
  int64_t secondsSampled = 0;  // wallet samples taken, one per simulated second
  double minuteClosedAt = 0;   // end of the last minute whose counts are in
  // Event totals at the moment the last minute closed; CloseMinute subtracts them.
  int happyBefore = 0, angryBefore = 0, unfedBefore = 0, familiesBefore = 0;

  Observer(engine::World& world, SimReport& r, size_t bound)
      : w(world), report(r), nodeBound(bound) {
    for (const char* name :
         {"money conserved", "sent = placed + in flight", "wallet never negative",
          "stack within capacity and carried", "seat counters within needs", "node count bounded"})
      report.invariants.push_back({name, std::nullopt, ""});
  }

  void Fail(Check c, const std::string& detail) {
    SimReport::Invariant& i = report.invariants[c];
    // Only the first failure of each check is kept, so frame and detail describe the same moment.
    if (i.firstFailedFrame) return;
    i.firstFailedFrame = frame;
    i.detail = detail;
  }

  // Takes the baseline at the first frame that has a player. Sites already built get time 0, and
  // levels already held are neither listed as upgrades nor counted as spent.
  void Start(PlayerManager& p) {
    started = true;
    walletStart = p.money;
    stackLevel = p.stackAmountLevel;
    speedLevel = p.stackCollectSpeedLevel;
    sites = Everywhere<BuildingSite>(w);
    for (const auto& s : sites) {
      // Pushed before the upgrade sites are skipped, to keep built in step with sites. Upgrade
      // sites get no row in the report, but their banknotes still count in the in-flight check.
      built.push_back(s->IsBuilt());
      if (s->isUpgradeSite) continue;
      SimReport::Site row{s->key, s->requiredMoney, std::nullopt, "not paid in time"};
      if (s->IsBuilt()) row.builtAt = 0, row.why.clear();
      report.sites.push_back(row);
    }
    playgrounds = Everywhere<Playground>(w);
    for (const auto& pg : playgrounds) playgroundLevels.push_back(pg->level);
    seats = Everywhere<BabySeat>(w);
  }

  void AfterFrame(double now) {
    // Counted before the player is looked up, so frames without one are numbered too and the first
    // frame is 1.
    ++frame;
    PlayerManager* p = PlayerManager::instance.Get();
    if (!p) return;
    if (!started) Start(*p);
    report.maxNodes = std::max(report.maxNodes, w.NodeCount());
    // Time, not frames: a replayed run's frames need not be 1/60 s.
    while (now + 1e-6 >= double(secondsSampled)) {
      // One sample for each whole second reached, even if a frame spans several. With 0 and 1
      // taken, a frame ending at 4.0 s adds 2, 3 and 4, all with the present wallet. The small
      // tolerance in the loop keeps rounding in the clock from delaying a sample by a frame.
      if (secondsSampled % 60 == 0) report.walletPerMinute.push_back(p->money);
      report.walletPerSecond.push_back(p->money);
      ++secondsSampled;
    }
    while (now + 1e-6 >= minuteClosedAt + 60) CloseMinute(minuteClosedAt + 60);

    for (size_t i = 0; i < sites.size(); ++i) {
      BuildingSite* s = sites[i].Get();
      if (!s || built[i] || !s->IsBuilt()) continue;
      built[i] = true;
      // Rows are found by key because report.sites leaves out the upgrade sites, so its indexes
      // differ from those of sites.
      for (SimReport::Site& row : report.sites)
        if (row.key == s->key) row.builtAt = now, row.why.clear();
    }
    // A playground that rises several levels within one frame gives a single entry with the level
    // it reached.
    for (size_t i = 0; i < playgrounds.size(); ++i)
      if (Playground* pg = playgrounds[i].Get(); pg && pg->level > playgroundLevels[i]) {
        playgroundLevels[i] = pg->level;
        report.upgrades.push_back({pg->key, pg->level, now});
      }
    // Goes up one level at a time because the price depends on the level being left. From 1 to 3
    // it adds UpgradePrice(1) and UpgradePrice(2) to spent and lists levels 2 and 3. It must run
    // before the money check, which would otherwise miss the price just paid.
    auto bought = [&](int32_t& last, int32_t level, const char* key) {
      while (level > last) {
        spent += PlayerManager::UpgradePrice(last);
        ++last;
        report.upgrades.push_back({key, last, now});
      }
    };
    bought(stackLevel, p->stackAmountLevel, "stackAmountLevel");
    bought(speedLevel, p->stackCollectSpeedLevel, "stackCollectSpeedLevel");

    // Money: a pickup reaches the wallet 0.3 s after the touch.
    const int collected = GameStatistics::EventCount("banknote-collected");
    // Each new pickup gets its own time stamp. After 0.4 s, a little more than the 0.3 s it needs,
    // it is dropped from the queue and must be in the wallet.
    for (; lastCollected < collected; ++lastCollected) recentCollects.push_back(now);
    while (!recentCollects.empty() && now - recentCollects.front() > 0.4)
      recentCollects.pop_front();
    const int64_t sent = GameStatistics::EventCount("banknote-sent");
    const int64_t granted =
        int64_t(PlayerManager::kDeveloperMoney) * GameStatistics::EventCount("developer-money");
    // Undoes everything else that moved the wallet, which leaves the pickups that reached it.
    // Start 100, wallet 103 and 5 sent give 103 - 100 + 5 = 8. With 10 collected that passes if
    // two are still recent (8 to 10 allowed) and fails if only one is (9 to 10). More than
    // collected means money came from nowhere.
    const int64_t credited = int64_t(p->money) - walletStart - granted + sent + spent;
    if (credited > collected || credited < collected - int64_t(recentCollects.size())) {
      std::ostringstream o;
      o << "wallet " << p->money << " from " << walletStart << ", developer key " << granted
        << ", collected " << collected << ", sent " << sent << ", spent on upgrades " << spent;
      Fail(kMoney, o.str());
    }
    // Banknotes that sites have been sent but not yet had placed must equal the flying ones found
    // among the roots.
    int64_t owed = 0, flying = 0;
    for (const auto& h : sites)
      if (const BuildingSite* s = h.Get()) owed += s->sentMoney - s->placedMoney;
    for (const Money* m : RootMoney())
      if (m->IsBuilding()) ++flying;
    if (owed != flying)
      Fail(kInFlight, "sites wait for " + std::to_string(owed) + ", " + std::to_string(flying) +
                          " in the air");
    if (p->money < 0) Fail(kWallet, "wallet " + std::to_string(p->money));

    // Three records of the stack must agree: the player's counter, the two item lists and the
    // nodes under the stack point. A missing stack point counts as no children, which passes only
    // when the stack is empty.
    const engine::Node* stack = p->stackPoint.Get();
    const int32_t listed = int32_t(p->collectedMilks.size() + p->collectedCookies.size());
    const int32_t children = stack ? int32_t(stack->ChildCount()) : 0;
    if (p->stackedAmount > p->StackCapacity() || listed != p->stackedAmount ||
        children != p->stackedAmount)
      Fail(kStack, "stacked " + std::to_string(p->stackedAmount) + " of " +
                       std::to_string(p->StackCapacity()) + ", listed " + std::to_string(listed) +
                       ", carried " + std::to_string(children));
    // Seats that have gone are skipped. A counter may reach its need but not pass it or drop below
    // zero.
    for (const auto& h : seats)
      if (const BabySeat* s = h.Get();
          s && (s->fedCookie > s->requiredCookie || s->fedMilk > s->requiredMilk ||
                s->fedCookie < 0 || s->fedMilk < 0))
        Fail(kSeats, s->GetNode().Name() + " fed " + std::to_string(s->fedCookie) + "/" +
                         std::to_string(s->requiredCookie) + " cookies, " +
                         std::to_string(s->fedMilk) + "/" + std::to_string(s->requiredMilk) +
                         " milk");
    if (w.NodeCount() > nodeBound) Fail(kNodes, std::to_string(w.NodeCount()) + " nodes");
  }

  // The banknotes among the roots. Looked for again only when a root or the
  // components below one changed (a new, gone or changed root changes its
  // structure stamp), which most frames none does.
  const std::vector<const Money*>& RootMoney() {
    const std::vector<engine::Node*>& roots = w.Roots();
    // The sizes are compared first, so that the loop can index the saved lists.
    bool same = roots.size() == scannedRoots.size();
    for (size_t i = 0; same && i < roots.size(); ++i)
      same = roots[i] == scannedRoots[i] && roots[i]->StructureStamp() == scannedStamps[i];
    if (same) return rootMoney;
    scannedRoots.assign(roots.begin(), roots.end());
    scannedStamps.clear();
    rootMoney.clear();
    for (const engine::Node* root : roots) {
      scannedStamps.push_back(root->StructureStamp());
      if (const Money* m = root->GetComponent<Money>()) rootMoney.push_back(m);
    }
    return rootMoney;
  }
  // Addresses from the last scan, which may belong to nodes that have since gone. They are only
  // compared with the present roots, never followed.
  std::vector<const engine::Node*> scannedRoots;
  std::vector<uint64_t> scannedStamps;
  std::vector<const Money*> rootMoney;

  // The visits and paying families counted since the last minute closed.
  void CloseMinute(double at) {
    SimReport::PerMinute& m = report.perMinute;
    // Returns the growth of an event count and stores the new total for the next call: totals of 7
    // and then 12 give 7 and then 5. If one frame closes two minutes, the first gets all the
    // growth and the second gets zeros.
    auto since = [](const char* event, int& before) {
      const int now = GameStatistics::EventCount(event);
      return now - std::exchange(before, now);
    };
    m.visitsHappy.push_back(since("visit-happy", happyBefore));
    m.visitsAngry.push_back(since("visit-angry", angryBefore));
    m.visitsUnfed.push_back(since("visit-unfed", unfedBefore));
    m.familiesPaid.push_back(since("family-paid", familiesBefore));
    minuteClosedAt = at;
  }

  // Call once, after the last AfterFrame, which has already closed the whole minutes.
  void Finish(const std::string& lastGoal, double now) {
    // The margin avoids an extra, nearly empty minute when a run ends on a boundary: 600 s gives
    // ten entries, 630 s an eleventh covering 30 s.
    if (now > minuteClosedAt + 1e-3) CloseMinute(now);  // the last, partial minute
    report.visitsHappy = GameStatistics::EventCount("visit-happy");
    report.visitsAngry = GameStatistics::EventCount("visit-angry");
    report.visitsUnfed = GameStatistics::EventCount("visit-unfed");
    report.familiesPaid = GameStatistics::EventCount("family-paid");
    report.itemsCollected = GameStatistics::EventCount("item-collected");
    report.itemsFed = GameStatistics::EventCount("item-fed");
    report.itemsBinned = GameStatistics::EventCount("item-binned");
    report.banknotesThrown = GameStatistics::EventCount("banknote-thrown");
    report.banknotesRefused = GameStatistics::EventCount("banknote-refused");
    report.banknotesCollected = GameStatistics::EventCount("banknote-collected");
    report.banknotesSent = GameStatistics::EventCount("banknote-sent");
    report.banknotesPlaced = GameStatistics::EventCount("banknote-placed");
    // A run never reloads the scene, so nothing can be lost to one.
    report.banknotesLostAtReload = 0;
    for (SimReport::Site& s : report.sites)
      if (!s.builtAt) {
        // Stays false when the site's object has gone, so such a site is also reported as never
        // opened.
        bool open = false;
        for (const auto& h : sites)
          if (h && h->key == s.key) open = h->GetNode().ActiveInHierarchy();
        // A replay has no autopilot to name: the player steered.
        s.why = !open ? "never opened"
                : lastGoal.empty()
                    ? "open, not paid in time"
                    : "open, not paid in time (the autopilot was after: " + lastGoal + ")";
      }
  }
};

Simulator::Simulator(SimOptions options) : options_(std::move(options)) {
  GameStatistics::BeginRun();
  // A replay takes its world settings from the recording and returns here, so the store options,
  // the recorder and the scene load below belong to live runs only.
  if (options_.replay) {
    world_ = std::make_unique<engine::Engine>(options_.replay->Config());
    replay_ = std::make_unique<content::NurseryReplay>(*world_, *options_.replay);
    return;
  }
  world_ = std::make_unique<engine::Engine>(Config(options_));
  if (!options_.storePath.empty())
    world_->SetStore(std::make_unique<engine::SqliteStoreBackend>(options_.storePath));
  // Start money and unlocking go into the store before the scene is loaded at the end, so that it
  // starts from them. The store is saved only if one of them was asked for.
  engine::Store& store = world_->GetStore();
  if (options_.startMoney) store.SetInt("money", *options_.startMoney);
  if (options_.allUnlocked) content::NurseryScene::SaveAllUnlocked(store);
  if (options_.startMoney || options_.allUnlocked) store.Save();
  // From the store as it starts, before the scene loads, as the game records.
  if (!options_.recordPath.empty()) {
    std::string why;
    // A recording that cannot be opened does not stop the run: recorder_ stays null and the reason
    // waits in RecordError.
    recorder_ = engine::InputRecorder::Open(*world_, options_.recordPath, &why);
    if (!recorder_) recordError_ = why;
  }
  world_->LoadScene(content::NurseryScene::Register(*world_));
}

// Defined here because the header only forward-declares the types its unique_ptrs hold, and
// deleting them needs the full definitions.
Simulator::~Simulator() = default;

SimReport Simulator::Run() {
  SimReport report;
  report.seed = options_.replay ? options_.replay->GetStart().seed : options_.seed;
  // The observer writes into report by reference, so report must be declared before it and stay in
  // place until Finish.
  Observer watch(*world_, report, options_.nodeBound);
  Autopilot pilot(*world_);
  Finger finger(*world_);
  engine::HeadlessRunner runner(*world_);
  // A replay lasts as long as its recording. Otherwise the minutes become 1/60 s frames, and
  // adding 0.5 rounds to the nearest: 10 minutes give 36000, and 0.0005 minutes, or 1.8 frames,
  // give 2.
  const int64_t frames = replay_ ? int64_t(options_.replay->Frames().size())
                                 : int64_t(options_.minutes * 60 * 60 + 0.5);
  std::unique_ptr<content::StateHash> hash;  // begun after the first frame, as a recording's
  constexpr int64_t kFramesPerMinute = 60 * 60;
  if (options_.sampleMemory) {
    // Sampled before the first frame as well, so a live run of 10 minutes has 11 entries.
    report.residentKbPerMinute.push_back(ResidentKb());
    report.nodesPerMinute.push_back(world_->NodeCount());
  }
  const auto wallStart = std::chrono::steady_clock::now();
  for (int64_t i = 0; i < frames; ++i) {
    if (replay_) {
      replay_->Step();
    } else {
      // The autopilot decides from the state the previous frame left, and its steering and tap are
      // sent before the next frame runs.
      const Autopilot::Move move = pilot.Decide();
      finger.Steer(move.steer);
      if (engine::Node* tap = move.tap.Get()) finger.Tap(*tap);
      runner.Frame();
      if (!hash)
        hash = std::make_unique<content::StateHash>(*world_);
      else
        hash->Follow();
    }
    // Runs for live and replayed frames alike, after the frame is complete, so the checks see its
    // final state.
    watch.AfterFrame(world_->GetTime().time);
    if ((i + 1) % kFramesPerMinute != 0) continue;
    // Nothing listens to the headless devices' logs here; they must not grow with the run.
    if (engine::RecordingAudioDevice* r = world_->GetAudio().Recorder()) r->ClearHistory();
    if (engine::RecordingVibratorBackend* r = world_->GetVibrator().Recorder()) r->Clear();
    if (options_.sampleMemory) {
      report.residentKbPerMinute.push_back(ResidentKb());
      report.nodesPerMinute.push_back(world_->NodeCount());
    }
  }
  if (options_.sampleMemory) {
    // The kernel's high-water mark may lag the last sample.
    report.peakResidentKb = PeakResidentKb();
    for (int64_t kb : report.residentKbPerMinute)
      report.peakResidentKb = std::max(report.peakResidentKb, kb);
  }
  // Covers the frame loop with its checks and sampling, but not the world's construction or the
  // scene load.
  report.wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  report.simulatedSeconds = world_->GetTime().time;
  // Takes the replay's own hash, or the one followed through a live run. When no frame ran there
  // is none yet, so the world is hashed as it stands.
  report.stateHash = content::StateHash::Text(replay_ ? replay_->Hash()
                                              : hash  ? hash->Value()
                                                      : content::StateHash(*world_).Value());
  if (replay_) {
    report.replay.played = true;
    report.replay.frames = replay_->FramesPlayed();
    report.replay.recordedHash = options_.replay->RecordedHash();
    report.replay.note = options_.replay->Note();
  }
  if (recorder_) {
    // The recording ends with the state hash, so this has to follow its calculation. Ok and Path
    // are asked before the reset destroys the recorder.
    recorder_->Finish(report.stateHash);
    if (!recorder_->Ok()) recordError_ = "the recording " + recorder_->Path() + " stops short";
    recorder_.reset();
  }
  world_->GetStore().Save();
  // Runs last because it completes the rows and totals in report. A replay passes an empty goal,
  // so its reasons do not mention the autopilot.
  watch.Finish(replay_ ? std::string() : pilot.Goal(), world_->GetTime().time);
  return report;
}

}  // namespace sim
