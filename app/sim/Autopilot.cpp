#include "app/sim/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "economy/BuildingSite.h"
#include "economy/Money.h"
#include "families/Playground.h"
#include "nursery/Baby.h"
#include "nursery/BabySeat.h"
#include "platform/core/ExactMath.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/ui/RectTransform.h"
#include "player/PlayerManager.h"
#include "player/UpgradeBoard.h"
#include "player/WasteBin.h"
#include "shell/UIManager.h"
#include "supplies/CookieMachine.h"
#include "supplies/MilkMachine.h"

namespace sim {

using engine::Node;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kArrive = 0.35f;       // close enough to a pad's centre to stand
constexpr double kStuckAfter = 0.8;    // seconds without headway before stepping aside
constexpr double kSidestep = 0.6;      // seconds of stepping aside
constexpr double kPanelSettles = 0.8;  // the upgrade panel grows in before it takes taps
constexpr double kTapEvery = 0.3;
constexpr double kRescan = 0.5;
constexpr float kPadClearance = 2.2f;  // how wide a berth unwanted pads get
// About how long a baby sits before its mother takes it back (her walks out
// and in and the time away), less a little; a player learns it by watching.
constexpr double kPatience = 32;
constexpr double kHurryMargin = 3;  // seconds of slack before a baby counts as pressed

// Where a station's pad is: the centre of its trigger volume, on the floor.
Vec3 PadOf(const Node& node) {
  for (engine::Collider* c : node.GetComponents<engine::Collider>())
    if (c->isTrigger) {
      Vec3 p = node.TransformPoint(c->center);
      p.y = 0;
      return p;
    }
  Vec3 p = node.Position();
  p.y = 0;
  return p;
}

// The stations of a kind that are there to use now.
template <class T>
std::vector<T*> Live(const std::vector<engine::Handle<T>>& seen) {
  std::vector<T*> out;
  for (const engine::Handle<T>& h : seen)
    if (T* t = h.Get(); t && t->GetNode().ActiveInHierarchy() && t->Enabled()) out.push_back(t);
  return out;
}

template <class T>
void Keep(engine::Component& c, std::vector<engine::Handle<T>>& into) {
  if (auto* t = engine::ComponentCast<T>(&c)) into.push_back(t->template Self<T>());
}

uint64_t Key(const Node& n) {
  return (uint64_t(n.Id().index) << 32) | n.Id().generation;
}

float Flat(const Vec3& a, const Vec3& b) {
  return engine::ExactMath::Hypot(a.x - b.x, a.z - b.z);
}

}  // namespace

std::optional<Autopilot::Target> Autopilot::Choose() {
  PlayerManager* p = PlayerManager::instance.Get();
  if (!p) return std::nullopt;
  // The stations stay put; a look round twice a second finds the ones that
  // came or went (a built site, a new playground).
  const double now = world_.GetTime().time;
  if (now - scannedAt_ >= kRescan || scannedAt_ < 0) {
    scannedAt_ = now;
    stations_ = {};
    world_.ForEachActiveComponent([&](engine::Component& c) {
      Keep(c, stations_.sites);
      Keep(c, stations_.seats);
      Keep(c, stations_.boards);
      Keep(c, stations_.bins);
      Keep(c, stations_.milk);
      Keep(c, stations_.cookie);
    });
  }
  // Pads that act on whoever stands on them; walked around unless wanted.
  avoid_.clear();
  for (BuildingSite* s : Live(stations_.sites)) avoid_.push_back(PadOf(s->GetNode()));
  for (WasteBin* b : Live(stations_.bins)) avoid_.push_back(PadOf(b->GetNode()));
  const Vec3 me = p->GetNode().Position();
  const int32_t wallet = p->money;
  const int32_t carriedMilk = int32_t(p->collectedMilks.size());
  const int32_t carriedCookie = int32_t(p->collectedCookies.size());
  const int32_t capacity = p->StackCapacity();
  const bool full = p->stackedAmount >= capacity;

  // What the seated babies still want, and how long each has been waiting:
  // a player sees the bubbles and remembers when each baby came.
  std::vector<BabySeat*> seats = Live(stations_.seats);
  int32_t wantMilk = 0, wantCookie = 0;
  struct Waiting {
    BabySeat* seat;
    int32_t milk, cookie;
    double left;  // seconds until its mother is likely back
  };
  std::vector<Waiting> waiting;
  for (BabySeat* s : seats) {
    const uint64_t key = Key(s->GetNode());
    const int32_t m = std::max(0, s->requiredMilk - s->fedMilk);
    const int32_t c = std::max(0, s->requiredCookie - s->fedCookie);
    if (!s->baby || s->requiredMilk + s->requiredCookie == 0) {
      seatedSince_.erase(key);
      continue;
    }
    const double since = seatedSince_.try_emplace(key, now).first->second;
    if (m + c == 0) continue;
    wantMilk += m;
    wantCookie += c;
    waiting.push_back({s, m, c, kPatience - (now - since)});
  }
  auto serves = [&](const Waiting& w) {
    return (w.milk > 0 && carriedMilk > 0) || (w.cookie > 0 && carriedCookie > 0);
  };
  auto travel = [&](const Vec3& to) { return Flat(me, to) / std::max(p->speed, 0.1f); };
  // A baby the stack can help that will be fetched soon unless she goes now.
  bool hurry = false;
  for (const Waiting& w : waiting)
    if (serves(w) && w.left < travel(PadOf(w.seat->GetNode())) + kHurryMargin) hurry = true;

  // 1. Hand out the stack, once it holds what is wanted (or all it can, or a
  // baby cannot wait), seat by seat: the most pressed first, else the nearest.
  bool anyServed = false;
  for (const Waiting& w : waiting) anyServed = anyServed || serves(w);
  if (!anyServed) delivering_ = false;
  const int32_t targetMilk = std::min(wantMilk, capacity - std::min(wantCookie, capacity / 2));
  const int32_t targetCookie = std::min(wantCookie, capacity - targetMilk);
  const bool stocked = carriedMilk >= targetMilk && carriedCookie >= targetCookie;
  if (anyServed && (stocked || full || hurry)) delivering_ = true;
  if (delivering_) {
    const Waiting* best = nullptr;
    double bestScore = std::numeric_limits<double>::max();
    for (const Waiting& w : waiting) {
      if (!serves(w)) continue;
      const double t = travel(PadOf(w.seat->GetNode()));
      // Nearest first; a baby about to be fetched jumps the queue while it can be reached.
      const bool pressed = w.left < t + kHurryMargin + 4 && w.left > t;
      const double score = t - (pressed ? 100 : 0);
      if (score < bestScore) bestScore = score, best = &w;
    }
    if (best) return Target{"feed", PadOf(best->seat->GetNode())};
  }

  // 2. Banknotes on the floor, between rounds, unless a baby is pressing.
  if (!hurry) {
    if (Node* area = p->paymentPoint.Get(); area && area->Child(1)) {
      const Node* best = nullptr;
      float bestD = std::numeric_limits<float>::max();
      for (const Node* b : area->Child(1)->Children()) {
        const Money* m = b->GetComponent<Money>();
        if (!m || m->IsCollected() || m->IsBuilding()) continue;
        const float d = Flat(me, b->Position());
        if (d < bestD) bestD = d, best = b;
      }
      // Worth the walk when she is near or the wants are few.
      const bool idleish = wantMilk + wantCookie <= carriedMilk + carriedCookie || stocked;
      if (best && (idleish || bestD < 4))
        return Target{"collect banknotes", best->Position(), false};
    }
  }

  // 3. The cheapest open building site the wallet can finish.
  std::vector<BuildingSite*> sites = Live(stations_.sites);
  BuildingSite* cheapest = nullptr;  // ordinary, still open
  for (BuildingSite* s : sites)
    if (!s->isUpgradeSite && !s->IsBuilt() && s->requiredMoney - s->sentMoney > 0 &&
        (!cheapest || s->requiredMoney < cheapest->requiredMoney))
      cheapest = s;
  const int32_t reserve = cheapest ? cheapest->requiredMoney - cheapest->sentMoney : 0;
  if (!hurry && cheapest && wallet > 0 && wallet >= reserve)
    return Target{"pay " + cheapest->key, PadOf(cheapest->GetNode())};
  // Already paying into one: see it through while the wallet lasts.
  for (BuildingSite* s : sites)
    if (wallet > 0 && s->requiredMoney - s->sentMoney > 0 && Flat(me, PadOf(s->GetNode())) < 1.0f)
      return Target{"pay " + s->key, PadOf(s->GetNode())};

  // 4. Spare money buys playground levels and character upgrades.
  const int32_t spare = wallet - reserve;
  if (!hurry) {
    for (BuildingSite* s : sites) {
      const int32_t missing = s->requiredMoney - s->sentMoney;
      if (s->isUpgradeSite && missing > 0 && spare >= missing)
        return Target{"pay " + s->key, PadOf(s->GetNode())};
    }
    const bool canStack = p->stackAmountLevel < PlayerManager::kMaxUpgradeLevel &&
                          spare >= PlayerManager::UpgradePrice(p->stackAmountLevel);
    const bool canSpeed = p->stackCollectSpeedLevel < PlayerManager::kMaxUpgradeLevel &&
                          spare >= PlayerManager::UpgradePrice(p->stackCollectSpeedLevel);
    if (canStack || canSpeed) {
      std::vector<UpgradeBoard*> boards = Live(stations_.boards);
      if (!boards.empty()) return Target{"upgrade", PadOf(boards.front()->GetNode())};
    }
  }

  // 5. A full stack of what nobody wants while a baby waits: make room at the bin.
  const bool needsOther =
      (wantMilk > 0 && carriedMilk == 0) || (wantCookie > 0 && carriedCookie == 0);
  if (full && needsOther) {
    std::vector<WasteBin*> bins = Live(stations_.bins);
    if (!bins.empty()) return Target{"bin", PadOf(bins.front()->GetNode())};
  }

  // 6. Fill the stack: what the babies lack first, then half and half for the
  // babies still to come. She stays at a machine while its kind is short.
  if (!full) {
    std::vector<SupplyMachine*> milk, cookie;
    for (MilkMachine* m : Live(stations_.milk))
      if (m->producedAmount > 0) milk.push_back(m);
    for (CookieMachine* c : Live(stations_.cookie))
      if (c->producedAmount > 0) cookie.push_back(c);
    const int32_t lackMilk = targetMilk - carriedMilk, lackCookie = targetCookie - carriedCookie;
    const int32_t spareRoom =
        capacity - std::max(targetMilk, carriedMilk) - std::max(targetCookie, carriedCookie);
    // Beyond the wants, the rest of the room is shared half and half.
    const int32_t evenMilk = std::max(targetMilk, carriedMilk) + spareRoom / 2;
    const bool shortMilk = lackMilk > 0 || (lackCookie <= 0 && carriedMilk < evenMilk);
    const bool shortCookie =
        lackCookie > 0 || (lackMilk <= 0 && carriedCookie < capacity - evenMilk);
    auto at = [&](const std::vector<SupplyMachine*>& ms) {
      return !ms.empty() && Flat(me, PadOf(ms.front()->GetNode())) < 1.0f;
    };
    bool takeMilk;
    if (shortMilk && !milk.empty() && (at(milk) || !shortCookie || cookie.empty()))
      takeMilk = true;
    else if (shortCookie && !cookie.empty())
      takeMilk = false;
    else if (shortMilk && !milk.empty())
      takeMilk = true;
    else if (!milk.empty() && (cookie.empty() || carriedMilk <= carriedCookie))
      takeMilk = true;
    else
      takeMilk = cookie.empty();
    const std::vector<SupplyMachine*>& from = takeMilk ? milk : cookie;
    // With what is wanted in hand and nothing more to fetch, she goes and hands it out.
    if (!from.empty()) {
      if (lackMilk <= 0 && lackCookie <= 0 && anyServed) {
        delivering_ = true;
      } else {
        return Target{takeMilk ? "fill milk" : "fill cookies", PadOf(from.front()->GetNode())};
      }
    }
    if (anyServed) delivering_ = true;
  }
  if (delivering_) {
    for (const Waiting& w : waiting)
      if (serves(w)) return Target{"feed", PadOf(w.seat->GetNode())};
  }

  // 7. Nothing to do: wait in front of the seats, clear of every pad.
  return Target{"wait", Vec3(0, 0, 13.5f)};
}

Autopilot::Move Autopilot::SteerTo(const Target& t) {
  Move move;
  PlayerManager* p = PlayerManager::instance.Get();
  if (!p) return move;
  const double now = world_.GetTime().time;
  const Vec3 me = p->GetNode().Position();
  const float d = Flat(me, t.where);
  if (d < kArrive) {
    lastProgressAt_ = now;
    lastPos_ = me;
    return move;  // stand on the pad
  }
  if (Flat(me, lastPos_) > 0.3f) {
    lastPos_ = me;
    lastProgressAt_ = now;
  } else if (now - lastProgressAt_ > kStuckAfter && now >= sidestepUntil_) {
    sidestepUntil_ = now + kSidestep;
    sidestepSign_ = -sidestepSign_;
    lastProgressAt_ = now;
  }
  Vec2 dir = Vec2(t.where.x - me.x, t.where.z - me.z) / d;
  // Keep clear of the pads she is not after: a site would take the wallet, the
  // bin the stack.
  for (const Vec3& pad : avoid_) {
    if (Flat(pad, t.where) < 0.5f) continue;
    const float away = Flat(me, pad);
    if (away < kPadClearance && away > 1e-3f)
      dir += Vec2(me.x - pad.x, me.z - pad.z) / away * (kPadClearance - away) * 1.5f;
  }
  if (glm::dot(dir, dir) > 1e-6f) dir = glm::normalize(dir);
  if (now < sidestepUntil_) dir = glm::normalize(Vec2(-dir.y, dir.x) * sidestepSign_ - dir * 0.3f);
  // Slow down on the last half unit so she stops on the pad instead of past it.
  move.steer = dir * std::clamp(d / 0.5f, 0.35f, 1.0f);
  return move;
}

Autopilot::Move Autopilot::Decide() {
  std::optional<Target> t = Choose();
  if (!t) {
    goal_ = "idle";
    return {};
  }
  goal_ = t->goal;
  Move move = SteerTo(*t);
  // On the board with the panel up: tap what the spare money buys.
  if (goal_ == "upgrade" && !move.steer) {
    const double now = world_.GetTime().time;
    if (standingSince_ < 0) standingSince_ = now;
    PlayerManager* p = PlayerManager::instance.Get();
    VrellTemplate::UIManager* ui = VrellTemplate::UIManager::instance.Get();
    engine::RectTransform* panel = ui ? ui->characterUpgradePanel.Get() : nullptr;
    if (p && panel && panel->GetNode().ActiveInHierarchy() &&
        now - standingSince_ > kPanelSettles && now - lastTapAt_ > kTapEvery) {
      const char* row =
          p->stackAmountLevel <= p->stackCollectSpeedLevel ? "StackAmount" : "CollectSpeed";
      if (p->stackAmountLevel >= PlayerManager::kMaxUpgradeLevel) row = "CollectSpeed";
      if (p->stackCollectSpeedLevel >= PlayerManager::kMaxUpgradeLevel) row = "StackAmount";
      Node* rowNode = nullptr;
      std::vector<Node*> todo{&panel->GetNode()};
      while (!todo.empty() && !rowNode) {
        Node* n = todo.back();
        todo.pop_back();
        if (n->Name() == row) rowNode = n;
        for (Node* c : n->Children()) todo.push_back(c);
      }
      if (Node* buy = rowNode ? rowNode->FindChild("BuyButton") : nullptr) {
        move.tap = buy->GetHandle();
        lastTapAt_ = now;
      }
    }
  } else {
    standingSince_ = -1;
  }
  return move;
}

}  // namespace sim
