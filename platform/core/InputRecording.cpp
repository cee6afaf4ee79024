#include "platform/core/InputRecording.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/BuildIdentity.h"
#include "platform/core/World.h"

namespace engine {

namespace {

using Json = nlohmann::json;

constexpr const char* kKind = "nursery input";
constexpr float kMaxFrameTime = 10;  // seconds; more is not a frame time

const char* PlatformName(RuntimePlatform p) {
  switch (p) {
    case RuntimePlatform::Android:
      return "android";
    case RuntimePlatform::IPhone:
      return "iphone";
    case RuntimePlatform::Other:
      break;
  }
  return "other";
}

std::optional<RuntimePlatform> PlatformOf(const std::string& name) {
  for (RuntimePlatform p :
       {RuntimePlatform::Android, RuntimePlatform::IPhone, RuntimePlatform::Other})
    if (name == PlatformName(p)) return p;
  return std::nullopt;
}

char PhaseTag(PointerPhase p) {
  switch (p) {
    case PointerPhase::Down:
      return 'd';
    case PointerPhase::Move:
      return 'm';
    case PointerPhase::Up:
      break;
  }
  return 'u';
}

bool IsNumber(const Json& j) {
  return j.is_number() && std::isfinite(j.get<double>());
}

bool IsInt(const Json& j, int64_t lo, int64_t hi) {
  if (!j.is_number_integer()) return false;
  const int64_t v = j.get<int64_t>();
  return v >= lo && v <= hi;
}

float AsFloat(const Json& j) {
  return static_cast<float>(j.get<double>());
}

// One event of a frame line, or nothing when it is not one.
std::optional<InputRecording::Event> EventOf(const Json& j) {
  using Kind = InputRecording::Event::Kind;
  if (!j.is_array() || j.empty() || !j[0].is_string()) return std::nullopt;
  const std::string tag = j[0].get<std::string>();
  InputRecording::Event e;
  const int64_t lastKey = static_cast<int64_t>(Key::Count) - 1;
  if ((tag == "k" || tag == "K") && j.size() == 2 && IsInt(j[1], 1, lastKey)) {
    e.kind = tag == "k" ? Kind::KeyDown : Kind::KeyUp;
    e.key = static_cast<Key>(j[1].get<int>());
    return e;
  }
  if ((tag == "d" || tag == "m" || tag == "u") && j.size() == 4 && IsInt(j[1], 0, 1 << 20) &&
      IsNumber(j[2]) && IsNumber(j[3])) {
    e.kind = Kind::Pointer;
    e.phase = tag == "d" ? PointerPhase::Down : tag == "m" ? PointerPhase::Move : PointerPhase::Up;
    e.pointerId = j[1].get<int>();
    e.value = Vec2(AsFloat(j[2]), AsFloat(j[3]));
    return e;
  }
  if ((tag == "s" || tag == "w") && j.size() == 3 && IsNumber(j[1]) && IsNumber(j[2])) {
    e.kind = tag == "s" ? Kind::Stick : Kind::WindowSize;
    e.value = Vec2(AsFloat(j[1]), AsFloat(j[2]));
    return e;
  }
  return std::nullopt;
}

std::string Pair(Vec2 v) {
  return InputRecording::Number(v.x) + "," + InputRecording::Number(v.y);
}

}  // namespace

std::string InputRecording::Number(float v) {
  if (!std::isfinite(v)) return "0";  // JSON has no such numbers; no input carries them
  char text[32];
  if (v == std::trunc(v) && std::abs(v) < 1e9f) {  // pixels mostly: 540, not 5.4e+02
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(v));
    return text;
  }
  // The reader parses a double and narrows it: the shortest text that comes
  // back through that path exactly.
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(v));
    if (static_cast<float>(std::strtod(text, nullptr)) == v) return text;
  }
  std::snprintf(text, sizeof text, "%.17g", static_cast<double>(v));  // exact as a double
  return text;
}

std::string InputRecording::HeaderLine(const Start& s) {
  nlohmann::ordered_json j;
  j["recording"] = kKind;
  j["version"] = kVersion;
  j["build"] = s.build;
  j["commit"] = s.commit;
  j["seed"] = s.seed;
  j["platform"] = PlatformName(s.platform);
  j["window"] = {s.window.x, s.window.y};
  j["store"] = nlohmann::ordered_json::object();
  for (const auto& [key, value] : s.store) j["store"][key] = value;
  return j.dump();
}

std::string InputRecording::FrameLine(float dt, const std::vector<Event>& events) {
  std::string line = "[" + Number(dt);
  for (const Event& e : events) {
    switch (e.kind) {
      case Event::Kind::KeyDown:
      case Event::Kind::KeyUp:
        line += std::string(",[\"") + (e.kind == Event::Kind::KeyDown ? 'k' : 'K') + "\"," +
                std::to_string(static_cast<int>(e.key)) + "]";
        break;
      case Event::Kind::Pointer:
        line += std::string(",[\"") + PhaseTag(e.phase) + "\"," + std::to_string(e.pointerId) +
                "," + Pair(e.value) + "]";
        break;
      case Event::Kind::Stick:
        line += ",[\"s\"," + Pair(e.value) + "]";
        break;
      case Event::Kind::WindowSize:
        line += ",[\"w\"," + Pair(e.value) + "]";
        break;
    }
  }
  return line + "]";
}

std::string InputRecording::RunLine(float dt, int frames) {
  char count[8];
  std::snprintf(count, sizeof count, "%4d", frames);
  return "[" + Number(dt) + "," + count + "]";
}

std::string InputRecording::EndLine(int64_t frames, const std::string& hash) {
  nlohmann::ordered_json j;
  j["end"] = frames;
  if (!hash.empty()) j["hash"] = hash;
  return j.dump();
}

InputRecording::Start InputRecording::StartOf(World& world) {
  Start s;
  s.build = BuildIdentity::Sources();
  s.commit = BuildIdentity::Commit();
  s.seed = world.GetRandom().LastSeed();
  s.platform = world.GetInput().Platform();
  s.window = world.GetInput().WindowSize();
  s.store = world.GetStore().Values();
  return s;
}

std::optional<InputRecording> InputRecording::Load(const std::string& path, std::string* error,
                                                   bool anyBuild) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = path + ": cannot open it";
    return std::nullopt;
  }
  return Parse(in, path, error, anyBuild);
}

std::optional<InputRecording> InputRecording::Parse(std::istream& in, const std::string& name,
                                                    std::string* error, bool anyBuild) {
  auto refuse = [&](const std::string& why) -> std::optional<InputRecording> {
    if (error) *error = name + ": " + why;
    return std::nullopt;
  };
  InputRecording r;
  std::string line;
  int64_t number = 0;
  bool header = false;
  while (std::getline(in, line)) {
    ++number;
    const bool cut = in.eof();  // the last line has no newline: the writer always ends one
    const std::string where = "line " + std::to_string(number);
    if (r.ended_) {
      if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
      return refuse(where + " comes after the end line: the file is damaged");
    }
    const Json j = Json::parse(line, nullptr, false);
    if (j.is_discarded()) {
      if (!header) return refuse("not a recording of the game (its first line does not read)");
      if (cut)
        return refuse(where + " stops in the middle: the file is truncated (" +
                      std::to_string(r.frames_.size()) + " whole frames before it)");
      return refuse(where + " does not read: the file is damaged");
    }
    if (!header) {
      if (!j.is_object() || j.value("recording", "") != kKind)
        return refuse("not a recording of the game (no recording header)");
      if (!IsInt(j.value("version", Json()), 1, std::numeric_limits<int>::max()) ||
          j["version"].get<int>() != kVersion)
        return refuse("a recording of format version " + j.value("version", Json()).dump() +
                      ", this build reads version " + std::to_string(kVersion));
      const Json& store = j.value("store", Json());
      const Json& window = j.value("window", Json());
      const auto platform = PlatformOf(j.value("platform", ""));
      if (!j.value("build", Json()).is_string() || !j.value("seed", Json()).is_number_unsigned() ||
          !platform || !window.is_array() || window.size() != 2 || !IsNumber(window[0]) ||
          !IsNumber(window[1]) || !store.is_object())
        return refuse("line 1, the header, is damaged");
      r.start_.build = j["build"].get<std::string>();
      r.start_.commit = j.value("commit", "");
      r.start_.seed = j["seed"].get<uint64_t>();
      r.start_.platform = *platform;
      r.start_.window = Vec2(AsFloat(window[0]), AsFloat(window[1]));
      for (const auto& [key, value] : store.items()) {
        if (!IsInt(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()))
          return refuse("line 1, the header, is damaged (store value of \"" + key + "\")");
        r.start_.store[key] = value.get<int32_t>();
      }
      const std::string ours = BuildIdentity::Sources();
      if (r.start_.build != ours) {
        const std::string which = "recorded by another build (" + r.start_.build + ", commit " +
                                  r.start_.commit + "; this one is " + ours + ", commit " +
                                  BuildIdentity::Commit() + ")";
        if (!anyBuild) return refuse(which + ": replay it on the build that made it");
        r.note_ = which + ": the replay may go its own way";
      }
      header = true;
      continue;
    }
    if (j.is_object()) {
      if (!IsInt(j.value("end", Json()), 0, std::numeric_limits<int64_t>::max()) ||
          (j.contains("hash") && !j["hash"].is_string()))
        return refuse(where + " does not read: the file is damaged");
      if (j["end"].get<int64_t>() != static_cast<int64_t>(r.frames_.size()))
        return refuse("the end line counts " + j["end"].dump() + " frames, the file holds " +
                      std::to_string(r.frames_.size()) + ": the file is damaged");
      r.hash_ = j.value("hash", "");
      r.ended_ = true;
      continue;
    }
    if (!j.is_array() || j.empty() || !IsNumber(j[0]) || j[0].get<double>() < 0 ||
        j[0].get<double>() > kMaxFrameTime)
      return refuse(where + " is not a frame: the file is damaged");
    Frame f;
    f.dt = AsFloat(j[0]);
    if (j.size() == 2 && j[1].is_number()) {
      if (!IsInt(j[1], 1, kMaxRun)) return refuse(where + " is not a frame: the file is damaged");
      r.frames_.insert(r.frames_.end(), j[1].get<size_t>(), f);
      continue;
    }
    for (size_t i = 1; i < j.size(); ++i) {
      const auto e = EventOf(j[i]);
      if (!e) return refuse(where + " holds an event that does not read: the file is damaged");
      f.events.push_back(*e);
    }
    r.frames_.push_back(std::move(f));
  }
  if (!header) return refuse("empty: not a recording of the game");
  if (!r.ended_) {
    const std::string stop = "the recording stops after " + std::to_string(r.frames_.size()) +
                             " frames without its end line (the game did not close normally)";
    r.note_ = r.note_.empty() ? stop : r.note_ + "; " + stop;
  }
  return r;
}

double InputRecording::Seconds() const {
  double s = 0;
  for (const Frame& f : frames_) s += f.dt;
  return s;
}

WorldConfig InputRecording::Config() const {
  WorldConfig c;
  c.seed = start_.seed;
  return c;
}

void InputRecording::Prepare(World& world) const {
  world.GetRandom().Seed(start_.seed);
  Input& input = world.GetInput();
  InputListener* listener = input.Listener();
  input.SetListener(nullptr);  // the start is no input of a frame
  input.SetPlatform(start_.platform);
  input.SetWindowSize(start_.window);
  input.SetListener(listener);
  Store& store = world.GetStore();
  store.DeleteAll();
  for (const auto& [key, value] : start_.store) store.SetInt(key, value);
}

void InputRecording::Feed(const Frame& f, Input& input) {
  for (const Event& e : f.events) {
    switch (e.kind) {
      case Event::Kind::KeyDown:
        input.PressKey(e.key);
        break;
      case Event::Kind::KeyUp:
        input.ReleaseKey(e.key);
        break;
      case Event::Kind::Pointer:
        input.Pointer(e.phase, e.pointerId, e.value);
        break;
      case Event::Kind::Stick:
        input.SetStick(e.value);
        break;
      case Event::Kind::WindowSize:
        input.SetWindowSize(e.value);
        break;
    }
  }
}

}  // namespace engine
