// InputRecording: a play as a file. What a World received frame by frame (the
// frame time; key, pointer, stick and window-size changes) and what it
// started from (seed, platform, window size, the saved store's values, the
// build), as JSON lines. The engine is deterministic, so feeding the frames
// to a world prepared from the start gives the same play. InputRecorder
// writes the file; this reads it, checks it and plays it back.
//
//   {"recording":"nursery input","version":1,"build":"3f2a...","commit":"85e71a9",
//    "seed":12345,"platform":"other","window":[540,960],"store":{"money":3}}
//   [0.016683421]                             a frame, nothing fed in before it
//   [0.016666668,  12]                        12 such frames in a row
//   [0.01670,["d",1,270,528],["m",1,300,528]] a frame and what came before it
//   {"end":1357,"hash":"0x86a3124d44144980"}  written when the run ended normally
//
// Events: ["k",key] down and ["K",key] up (Key's number), ["d"|"m"|"u",pointer,
// x,y] pointer down, move and up, ["s",x,y] the stick, ["w",width,height] the
// window size. Numbers are written so that they read back to the same float.
// A file without its end line is what a crash leaves; it plays up to where it
// stops. A line that does not read, a frame count that disagrees, another
// format version or another build refuse the file, with one line saying why.
//
//   std::string why;
//   auto r = engine::InputRecording::Load("play.jsonl", &why);
//   if (!r) { std::fprintf(stderr, "%s\n", why.c_str()); return 1; }
//   engine::Engine world(r->Config());
//   r->Prepare(world);          // before the scene loads
//   world.LoadScene(...);
//   for (const auto& f : r->Frames()) { r->Feed(f, world.GetInput()); world.Frame(f.dt); }
#pragma once

#include <cstdint>
#include <istream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Input.h"

namespace engine {

class World;
struct WorldConfig;

class InputRecording {
 public:
  static constexpr int kVersion = 1;
  static constexpr int kMaxRun = 9999;  // idle frames one run line holds

  struct Event {
    enum class Kind : uint8_t { KeyDown, KeyUp, Pointer, Stick, WindowSize };
    Kind kind = Kind::KeyDown;
    Key key = Key::Unknown;
    PointerPhase phase = PointerPhase::Down;
    int pointerId = 0;
    Vec2 value{0};  // pointer position, stick value or window size
    bool operator==(const Event&) const = default;
  };
  struct Frame {
    float dt = 0;
    std::vector<Event> events;  // fed in before the frame, in order
  };
  struct Start {
    std::string build;   // BuildIdentity::Sources() of the recording build
    std::string commit;  // for people
    uint64_t seed = 0;
    RuntimePlatform platform = RuntimePlatform::Other;
    Vec2 window{540, 960};
    std::map<std::string, int32_t> store;
  };

  // What `world` would start a recording from now (the build is this one's).
  static Start StartOf(World& world);

  // Reads and checks a file; nothing with `error` set to one line naming the
  // file and what is wrong. `anyBuild` lets a file of another build through
  // (Note() then says so).
  static std::optional<InputRecording> Load(const std::string& path, std::string* error,
                                            bool anyBuild = false);
  static std::optional<InputRecording> Parse(std::istream& in, const std::string& name,
                                             std::string* error, bool anyBuild = false);

  const Start& GetStart() const { return start_; }
  const std::vector<Frame>& Frames() const { return frames_; }
  double Seconds() const;                // game time the frames add up to
  bool Ended() const { return ended_; }  // false: the run stopped without closing (a crash)
  const std::string& RecordedHash() const { return hash_; }  // "" when the end line has none
  const std::string& Note() const { return note_; }          // a warning worth showing, or ""

  // A world config with the recording's seed (the store is left empty).
  WorldConfig Config() const;
  // Seeds `world` and gives it the recording's platform, window size and store
  // values (only these). Call before the scene loads.
  void Prepare(World& world) const;
  // Feeds a frame's events to `input` (then run the world's frame with f.dt).
  static void Feed(const Frame& f, Input& input);

  // The lines, as InputRecorder writes them (without the newline).
  static std::string HeaderLine(const Start& s);
  static std::string FrameLine(float dt, const std::vector<Event>& events);
  static std::string RunLine(float dt, int frames);  // `frames` padded: it is rewritten in place
  static std::string EndLine(int64_t frames, const std::string& hash);
  // The shortest text that reads back (as a double, then a float) to `v`.
  static std::string Number(float v);

 private:
  Start start_;
  std::vector<Frame> frames_;
  bool ended_ = false;
  std::string hash_;
  std::string note_;
};

}  // namespace engine
