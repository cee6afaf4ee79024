// InputRecording: a play as a file. What a World received frame by frame (the
// frame time; key, pointer, stick and window-size changes) and what it
// started from (seed, platform, window size, the saved store's values, the
// build). The engine is deterministic, so feeding the frames to a world
// prepared from the start gives the same play. InputRecorder writes the file;
// this reads it, checks it and plays it back.
//
// Text lines, a JSON header and end line around one short line per frame
// that is not like the one before (a few KB a minute: frame times snapped to
// the display's refresh repeat, and a held finger sends nothing new):
//
//   {"recording":"nursery input","version":2,"build":"3f2a...","commit":"85e71a9",
//    "seed":12345,"platform":"other","window":[540,960],"store":{"money":3}}
//   0.016666668            a frame of that time, nothing fed in before it
//   *12                    12 more frames of the same time, nothing fed in
//   d1,270,528             a frame of the same time, and what came before it
//   0.0201 m1,30,-2 m1,1,0 a frame of its own time, and what came before it
//   ^ m1,1,0               a frame of the last time before the frame before's
//                          (^2, ^3: of the one before that...), and its events
//   *2a3b                  idle frames: 2 more of the frame before's time, 3
//                          of the time before it ("a"), one of the one before
//                          that ("b")
//   {"end":1357,"hash":"0x86a3124d44144980"}  written when the run ended normally
//
// A run line ("*") holds the idle frames in a row of the frame time before
// and of the three other times of late (a page too slow for every refresh
// plays one, two or three refreshes by turns): items of "." (the frame time
// before; a bare count first), "a", "b" or "c" (the times of late, the
// latest first), each with a count of frames when more than one.
//
// Events, space apart: kKEY down and KKEY up (Key's number); dID,DX,DY,
// mID,DX,DY and uID,DX,DY pointer down, move and up, the position as the
// change from that pointer's last one (from 0,0 before its first), or
// dID=X,Y where a change would not come back to the same float; sX,Y the
// stick; wWIDTH,HEIGHT the window size. Numbers are written so that they read
// back to the same float. A file without its end line is what a crash leaves;
// it plays up to where it stops. A line that does not read or stops in the
// middle, a frame count that disagrees, another format version or another
// build refuse the file, with one line saying why.
//
//   std::string why;
//   auto r = engine::InputRecording::Load("play.rec", &why);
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
  static constexpr int kVersion = 2;
  static constexpr int64_t kMaxRun = 10000000;  // idle frames of one time an item holds
  static constexpr size_t kRunLine = 100;       // run line length a new one starts after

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

  // What a frame line is written against, the same for the writer and the
  // reader: the frame time before, the other times of late, and each
  // pointer's last position.
  static constexpr size_t kEarlier = 3;
  struct Context {
    std::optional<float> dt;
    std::vector<float> earlier;  // up to kEarlier times before dt, the latest first
    std::map<int, Vec2> pointers;
    void Play(float frameTime);  // a frame of `frameTime` was written or read
  };
  // A frame of `dt` with nothing fed in, as an item of a run line: '.' the
  // frame time before, 'a', 'b' or 'c' a time of late; 0 when none of these.
  static char RunRef(float dt, const Context& context);
  // The lines, as InputRecorder writes them (without the newline). FrameLine
  // moves `context` past the frame.
  static std::string HeaderLine(const Start& s);
  static std::string FrameLine(float dt, const std::vector<Event>& events, Context& context);
  // A run line's item of `frames` frames of `ref`'s time; the first has the
  // "*" before it, and is a bare count for the frame time before.
  static std::string RunItem(char ref, int64_t frames, bool first);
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
