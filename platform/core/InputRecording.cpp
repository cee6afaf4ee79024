/*
 * Turns frames and their input into text lines and reads them back to the same finite floats, bit
 * for bit. A recording is a JSON header line, then frame and run lines, then a JSON end line.
 * Frame times and pointer positions are written relative to earlier ones where that is exact, so
 * writer and reader each keep a Context and must update it at the same points, or what follows
 * reads wrong. To replay, Prepare puts the world in the recorded start, then Feed hands over one
 * frame's events at a time.
 */
#include "platform/core/InputRecording.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>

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

// Searches with PlatformName itself, so the names written and the names read cannot drift apart.
// An unknown name gives nothing, and Parse then refuses the header.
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

// Both ends of the range are allowed. A number written as 1.0 is refused, since JSON reads it as a
// float.
bool IsInt(const Json& j, int64_t lo, int64_t hi) {
  if (!j.is_number_integer()) return false;
  const int64_t v = j.get<int64_t>();
  return v >= lo && v <= hi;
}

float AsFloat(const Json& j) {
  return static_cast<float>(j.get<double>());
}

// A number as Number writes it (no spaces, no "inf", no hex), or nothing.
std::optional<float> NumberOf(std::string_view text) {
  if (text.empty() || text.size() > 40 ||
      text.find_first_not_of("0123456789.eE+-") != std::string_view::npos)
    return std::nullopt;
  // strtod needs a terminated string, which a view into the line is not.
  const std::string s(text);
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  // strtod stops at the first character it cannot use, so text such as "1-2" or "3e" passes the
  // character check above but leaves a rest and is refused here. A value too large for a double
  // comes back infinite and is refused too.
  if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
  return static_cast<float>(v);
}

// Splits at the first comma only. In "1,2,3" the second part is "2,3", which NumberOf refuses
// because of its comma.
std::optional<Vec2> PairOf(std::string_view text) {
  const size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const auto x = NumberOf(text.substr(0, comma)), y = NumberOf(text.substr(comma + 1));
  if (!x || !y) return std::nullopt;
  return Vec2(*x, *y);
}

std::optional<int64_t> CountOf(std::string_view text, int64_t lo, int64_t hi) {
  // Eighteen digits always fit in an int64_t, so stoll below cannot throw. Signs are refused with
  // the other non-digits.
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != text.npos)
    return std::nullopt;
  const int64_t v = std::stoll(std::string(text));
  if (v < lo || v > hi) return std::nullopt;
  return v;
}

// One event of a frame line, or nothing when it is not one; moves the
// pointer positions past it.
std::optional<InputRecording::Event> EventOf(std::string_view t, InputRecording::Context& c) {
  using Kind = InputRecording::Event::Kind;
  if (t.size() < 2) return std::nullopt;
  InputRecording::Event e;
  const char tag = t[0];
  const std::string_view rest = t.substr(1);
  if (tag == 'k' || tag == 'K') {
    // The key is its enum value, so k32 presses Left and K32 releases it. Reordering Key would
    // change what existing recordings mean. Zero, Key::Unknown, is refused.
    const auto key = CountOf(rest, 1, static_cast<int64_t>(Key::Count) - 1);
    if (!key) return std::nullopt;
    e.kind = tag == 'k' ? Kind::KeyDown : Kind::KeyUp;
    e.key = static_cast<Key>(*key);
    return e;
  }
  if (tag == 'd' || tag == 'm' || tag == 'u') {
    // The mark after the id tells how to read the pair: "m0,5,-3" moves pointer 0 by (5, -3) from
    // its last position, while "m0=540,960" puts it at that position.
    const size_t mark = rest.find_first_of(",=");
    if (mark == std::string_view::npos) return std::nullopt;
    const auto id = CountOf(rest.substr(0, mark), 0, 1 << 20);
    const auto pair = PairOf(rest.substr(mark + 1));
    if (!id || !pair) return std::nullopt;
    e.kind = Kind::Pointer;
    e.phase = tag == 'd' ? PointerPhase::Down : tag == 'm' ? PointerPhase::Move : PointerPhase::Up;
    e.pointerId = static_cast<int>(*id);
    // Held by reference so that the position read here becomes the base of the pointer's next
    // change. Each pointer id has its own base, so fingers do not disturb each other.
    Vec2& last = c.pointers[e.pointerId];
    // The same sum as the writer's check: the change comes back to the float written.
    e.value = rest[mark] == '=' ? *pair : Vec2(last.x + pair->x, last.y + pair->y);
    last = e.value;
    return e;
  }
  if (tag == 's' || tag == 'w') {
    const auto pair = PairOf(rest);
    if (!pair) return std::nullopt;
    e.kind = tag == 's' ? Kind::Stick : Kind::WindowSize;
    e.value = *pair;
    return e;
  }
  return std::nullopt;
}

std::string Pair(Vec2 v) {
  return InputRecording::Number(v.x) + "," + InputRecording::Number(v.y);
}

// Compares bits rather than values: 0 and -0 are equal to ==, but a replay must get back the one
// that was recorded.
bool Same(float a, float b) {
  return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

// Takes the same road as the reader, a double narrowed to float, so that the check in PointerText
// meets the same rounding.
float Read(const std::string& number) {
  return static_cast<float>(std::strtod(number.c_str(), nullptr));
}

// A pointer's position as the change from its last one where that reads back
// exactly, else "=" and the position; `last` becomes what the reader reads.
std::string PointerText(Vec2 at, Vec2& last) {
  // From 100.5 to 103.25 the change is 2.75, which adds back to exactly 103.25. From 100000000 to
  // 0.1 the float subtraction loses the fraction, and adding back gives 0, so the position is
  // written in full.
  const std::string dx = InputRecording::Number(at.x - last.x);
  const std::string dy = InputRecording::Number(at.y - last.y);
  const Vec2 back(last.x + Read(dx), last.y + Read(dy));
  if (Same(back.x, at.x) && Same(back.y, at.y)) {
    last = back;
    return "," + dx + "," + dy;
  }
  const std::string x = InputRecording::Number(at.x), y = InputRecording::Number(at.y);
  last = Vec2(Read(x), Read(y));
  return "=" + x + "," + y;
}

}  // namespace

std::string InputRecording::Number(float v) {
  if (!std::isfinite(v)) return "0";  // no input carries them; the reader refuses them
  char text[32];
  // Whole numbers below the limit print exactly, with at most nine digits and a sign; -0 prints as
  // "-0" and so keeps its sign.
  if (v == std::trunc(v) && std::abs(v) < 1e9f) {  // pixels mostly: 540, not 5.4e+02
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(v));
    return text;
  }
  // The reader parses a double and narrows it: the shortest text that comes
  // back through that path exactly.
  for (int digits = 1; digits <= 9; ++digits) {
    // For 0.0167f one digit gives 0.02 and two give 0.017, which are other floats; three give
    // 0.0167, which reads back the same and is returned.
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(v));
    if (static_cast<float>(std::strtod(text, nullptr)) == v) return text;
  }
  // Nine digits identify a float when read directly, but reading through a double rounds twice, so
  // a rare value could still miss. Its full double text cannot.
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
  // Set even when there are no values: the reader requires an object here, and an absent store
  // would be refused.
  j["store"] = nlohmann::ordered_json::object();
  for (const auto& [key, value] : s.store) j["store"][key] = value;
  return j.dump();
}

// Keeps the times before the present one, latest first, without repeats and without the present
// one. With A present, playing B gives B with [A] behind it; playing A again gives A with [B].
// Playing the present time again changes nothing, which lets a whole run item be played once.
void InputRecording::Context::Play(float frameTime) {
  if (dt && !Same(*dt, frameTime)) {
    std::erase_if(earlier, [&](float t) { return Same(t, frameTime); });
    earlier.insert(earlier.begin(), *dt);
    if (earlier.size() > kEarlier) earlier.pop_back();
  }
  dt = frameTime;
}

// Gives '.' for the present time, 'a' for the one before it, 'b' for the next older and so on, or
// 0 when the time must be written out. The first frame has no present time, so it gets 0.
char InputRecording::RunRef(float dt, const Context& context) {
  if (!context.dt) return 0;
  if (Same(*context.dt, dt)) return '.';
  for (size_t i = 0; i < context.earlier.size(); ++i)
    if (Same(context.earlier[i], dt)) return static_cast<char>('a' + i);
  return 0;
}

std::string InputRecording::FrameLine(float dt, const std::vector<Event>& events,
                                      Context& context) {
  std::string line;
  // A first frame counts as changed, so its time is written in full.
  const bool changed = !context.dt || !Same(*context.dt, dt);
  const auto earlier = std::find_if(context.earlier.begin(), context.earlier.end(),
                                    [&](float t) { return Same(t, dt); });
  if (changed && earlier != context.earlier.end()) {
    // Back to a time of late (after a frame off the refresh, between one and
    // two refreshes): "^" the last one, "^2" the one before...
    const auto back = earlier - context.earlier.begin() + 1;
    line = back == 1 ? "^" : "^" + std::to_string(back);
  } else if (changed || events.empty()) {
    // An unchanged time is left out when events follow, as in "k32", but an idle frame must write
    // something, or its line would be empty and the reader would refuse it.
    line = Number(dt);
  }
  // Comes after the reference was worked out, since it reorders the earlier times and leaves the
  // iterator into them invalid. The reader looks up its reference before playing too.
  context.Play(dt);
  for (const Event& e : events) {
    // A leading space would give the reader an empty first token, which it refuses.
    if (!line.empty()) line += ' ';
    switch (e.kind) {
      case Event::Kind::KeyDown:
      case Event::Kind::KeyUp:
        line +=
            (e.kind == Event::Kind::KeyDown ? 'k' : 'K') + std::to_string(static_cast<int>(e.key));
        break;
      case Event::Kind::Pointer:
        line += PhaseTag(e.phase) + std::to_string(e.pointerId) +
                PointerText(e.value, context.pointers[e.pointerId]);
        break;
      case Event::Kind::Stick:
        line += "s" + Pair(e.value);
        break;
      case Event::Kind::WindowSize:
        line += "w" + Pair(e.value);
        break;
    }
  }
  return line;
}

// Letters refer to the history as it stands when the item is reached, not at the start of the
// line. With A present and B before it, "*12aa2" is twelve frames of A, one of B, then two of A,
// because playing B has made A the earlier time.
std::string InputRecording::RunItem(char ref, int64_t frames, bool first) {
  std::string item = first ? "*" : "";
  if (ref == '.' && first) return item + std::to_string(frames);
  item += ref;
  return frames > 1 ? item + std::to_string(frames) : item;
}

std::string InputRecording::EndLine(int64_t frames, const std::string& hash) {
  nlohmann::ordered_json j;
  j["end"] = frames;
  if (!hash.empty()) j["hash"] = hash;
  return j.dump();
}

// Takes the seed, not how far the random numbers have got. Prepare seeds afresh, so numbers drawn
// before this call are not accounted for in a replay.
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

// Reads line by line and stops at the first that does not fit. The first character picks the kind:
// '{' for the header and end line, '*' for a run, anything else for a frame. A missing end line is
// the one break that is accepted, with a note, because a crashed game leaves such a file.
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
  Context context;
  while (std::getline(in, line)) {
    ++number;
    // getline reaches the end of the stream only when no newline closed the line.
    const bool cut = in.eof();  // the last line has no newline: the writer always ends one
    const std::string where = "line " + std::to_string(number);
    if (r.ended_) {
      if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
      return refuse(where + " comes after the end line: the file is damaged");
    }
    auto truncated = [&] {
      return refuse(where + " stops in the middle: the file is truncated (" +
                    std::to_string(r.frames_.size()) + " whole frames before it)");
    };
    if (header && !line.starts_with('{')) {
      // A frame line cut short may still read, as another frame.
      if (cut) return truncated();
      const std::string damaged = where + " is not a frame: the file is damaged";
      if (line.starts_with('*')) {
        if (line.size() == 1) return refuse(damaged);
        // Each turn reads one item: an optional reference, then an optional count. Only the first
        // item may go without a reference.
        for (size_t at = 1; at < line.size();) {
          char ref = '.';  // a bare count first: the frame time before
          if (std::strchr(".abc", line[at]))
            ref = line[at++];
          else if (at != 1)
            return refuse(damaged);
          size_t digits = at;
          while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits])))
            ++digits;
          // An item without digits is one frame. The exception is a bare first item, where
          // position 1 without digits means an unknown character; CountOf then gets empty text and
          // the line is refused.
          std::optional<int64_t> frames = 1;
          if (digits > at || at == 1)
            frames = CountOf(std::string_view(line).substr(at, digits - at), 1, kMaxRun);
          at = digits;
          const size_t back = static_cast<size_t>(ref - 'a');
          // A reference past the times known so far gives nothing, as does '.' before any frame
          // has set a time. Both make the line damaged.
          const std::optional<float> dt = ref == '.' ? context.dt
                                          : back < context.earlier.size()
                                              ? std::optional(context.earlier[back])
                                              : std::nullopt;
          if (!frames || !dt) return refuse(damaged);
          context.Play(*dt);
          r.frames_.insert(r.frames_.end(), static_cast<size_t>(*frames), Frame{*dt, {}});
        }
        continue;
      }
      std::vector<std::string_view> tokens;
      // Running up to and including the line's length keeps a trailing space visible as an empty
      // token, which is refused later rather than passed over.
      for (size_t at = 0; at <= line.size();) {
        const size_t space = std::min(line.find(' ', at), line.size());
        tokens.push_back(std::string_view(line).substr(at, space - at));
        at = space + 1;
      }
      Frame f;
      size_t first = 0;
      if (tokens[0].starts_with('^')) {
        // A plain "^" is the last earlier time and counts start at 2, so "^1", which FrameLine
        // does not write, is refused.
        const auto back =
            tokens[0].size() == 1 ? std::optional<int64_t>(1) : CountOf(tokens[0].substr(1), 2, 9);
        if (!back || size_t(*back) > context.earlier.size()) return refuse(damaged);
        f.dt = context.earlier[size_t(*back) - 1];
        first = 1;
      } else if (!tokens[0].empty() &&
                 (std::isdigit(static_cast<unsigned char>(tokens[0][0])) || tokens[0][0] == '-')) {
        const auto dt = NumberOf(tokens[0]);
        if (!dt || *dt < 0 || *dt > kMaxFrameTime) return refuse(damaged);
        f.dt = *dt;
        // The line starts with an event, so the time was left out as unchanged. The very first
        // frame has none to fall back on and is refused.
        first = 1;
      } else if (context.dt && !tokens[0].empty()) {
        f.dt = *context.dt;  // the frame before's time
      } else {
        return refuse(damaged);
      }
      for (size_t i = first; i < tokens.size(); ++i) {
        const auto e = EventOf(tokens[i], context);
        if (!e) return refuse(where + " holds an event that does not read: the file is damaged");
        f.events.push_back(*e);
      }
      // Once per frame, after its time was looked up, as FrameLine does when writing.
      context.Play(f.dt);
      r.frames_.push_back(std::move(f));
      continue;
    }
    // With exceptions off, text that is not JSON comes back as a discarded value, tested next.
    const Json j = Json::parse(line, nullptr, false);
    if (j.is_discarded()) {
      if (!header) return refuse("not a recording of the game (its first line does not read)");
      if (cut) return truncated();
      return refuse(where + " does not read: the file is damaged");
    }
    if (!header) {
      if (!j.is_object() || j.value("recording", "") != kKind)
        return refuse("not a recording of the game (no recording header)");
      const Json& version = j.value("version", Json());
      // The version is checked before the other header fields, so a recording of another format is
      // reported as that and not as damaged.
      if (!IsInt(version, 1, std::numeric_limits<int>::max()) || version.get<int>() != kVersion) {
        const bool older = IsInt(version, 1, kVersion - 1);
        return refuse(std::string(older ? "an older" : "a") + " recording of format version " +
                      version.dump() + ", this build reads version " + std::to_string(kVersion) +
                      (older ? ": replay it on the build that made it" : ""));
      }
      // A missing field becomes null, which fails the type checks below, so it is refused like a
      // field of the wrong type.
      const Json& store = j.value("store", Json());
      const Json& window = j.value("window", Json());
      const auto platform = PlatformOf(j.value("platform", ""));
      // The seed must be an unsigned integer, which keeps the full 64-bit range and refuses
      // negative numbers and fractions.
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
      // The same input gives the same play only on the same code, so another build is refused
      // unless the caller asked for any; then the mismatch goes into the note.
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
      // Whole lines lost from or added to the middle still read one by one; the count reveals
      // them.
      if (j["end"].get<int64_t>() != static_cast<int64_t>(r.frames_.size()))
        return refuse("the end line counts " + j["end"].dump() + " frames, the file holds " +
                      std::to_string(r.frames_.size()) + ": the file is damaged");
      r.hash_ = j.value("hash", "");
      r.ended_ = true;
      continue;
    }
    return refuse(where + " is not a frame: the file is damaged");
  }
  if (!header) return refuse("empty: not a recording of the game");
  if (!r.ended_) {
    const std::string stop = "the recording stops after " + std::to_string(r.frames_.size()) +
                             " frames without its end line (the game did not close normally)";
    // A note about another build may be there already and is kept in front.
    r.note_ = r.note_.empty() ? stop : r.note_ + "; " + stop;
  }
  return r;
}

double InputRecording::Seconds() const {
  // Summed in double, so that thousands of small float times do not pile up rounding errors.
  double s = 0;
  for (const Frame& f : frames_) s += f.dt;
  return s;
}

WorldConfig InputRecording::Config() const {
  WorldConfig c;
  c.seed = start_.seed;
  return c;
}

// Puts an existing world into the recorded start; call it before the first Feed. Seeding again
// discards whatever was drawn since the world was made.
void InputRecording::Prepare(World& world) const {
  world.GetRandom().Seed(start_.seed);
  Input& input = world.GetInput();
  InputListener* listener = input.Listener();
  // Without this, a recorder listening during the replay would take the window size for an event
  // of the first frame. The listener is put back below.
  input.SetListener(nullptr);  // the start is no input of a frame
  input.SetPlatform(start_.platform);
  input.SetWindowSize(start_.window);
  input.SetListener(listener);
  Store& store = world.GetStore();
  // Values the recording does not name must go as well, or the replay would see data the recorded
  // play did not have.
  store.DeleteAll();
  for (const auto& [key, value] : start_.store) store.SetInt(key, value);
}

// Uses the same calls as a platform, in recorded order, so a listener hears a replay as it would
// hear a player. The frame's time is not passed on here; the caller runs the frame with it after
// this.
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
