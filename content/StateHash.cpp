#include "content/StateHash.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "player/PlayerManager.h"

namespace content {

struct StateHash::Heard {
  engine::World* world = nullptr;
  int64_t startFrame = 0;  // the world's frame count when the hash began
  bool open = true;
  std::vector<std::string> log;

  void Add(const char* what, const engine::Node& other) {
    if (!open) return;
    const int64_t frame = int64_t(world->GetTime().frameCount) - startFrame - 1;
    log.push_back(std::to_string(frame) + " " + what + " " + other.Name());
  }
};

namespace {

// Folds bytes into a 64-bit FNV-1a hash.
struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  void Text(const std::string& s) { Bytes(s.data(), s.size() + 1); }
  // To a tenth of a millimetre: the build types may round the last bit
  // differently, a real change moves things far more.
  void Number(float v) {
    const int64_t q = std::llround(double(v) * 1e4);
    Bytes(&q, sizeof q);
  }
};

void HashTree(const engine::Node& n, Fnv& f) {
  f.Text(n.Name());
  const unsigned char active = n.ActiveSelf();
  f.Bytes(&active, 1);
  const engine::Vec3 p = n.Position();
  const engine::Quat q = n.Rotation();
  const engine::Vec3 s = n.LocalScale();
  for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z}) f.Number(v);
  for (const engine::Node* c : n.Children()) HashTree(*c, f);
}

// Hears the nanny's node.
class TriggerLog : public engine::Component {
 public:
  std::shared_ptr<StateHash::Heard> heard;

 protected:
  void OnTriggerEnter(engine::Node& other) override { heard->Add("enter", other); }
  void OnTriggerExit(engine::Node& other) override { heard->Add("leave", other); }
};

}  // namespace

StateHash::StateHash(engine::World& world) : world_(world), heard_(std::make_shared<Heard>()) {
  heard_->world = &world;
  heard_->startFrame = int64_t(world.GetTime().frameCount);
  Follow();
}

StateHash::~StateHash() {
  heard_->open = false;  // a listener left on the nanny hears on in silence
}

void StateHash::Follow() {
  PlayerManager* p = PlayerManager::instance.Get();
  if (!p || nanny_.Get() == &p->GetNode()) return;
  nanny_ = engine::Handle<engine::Node>(&p->GetNode());
  p->GetNode().AddComponent<TriggerLog>().heard = heard_;
}

uint64_t StateHash::Value() const {
  Fnv f;
  for (const engine::Node* root : world_.Roots()) HashTree(*root, f);
  for (const std::string& line : heard_->log) f.Text(line);
  return f.h;
}

const std::vector<std::string>& StateHash::Log() const {
  return heard_->log;
}

std::string StateHash::Text(uint64_t hash) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%016" PRIx64, hash);
  return text;
}

}  // namespace content
