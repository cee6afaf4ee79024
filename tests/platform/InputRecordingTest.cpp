// A play as a file: what a world is fed comes back from the file frame by
// frame, number for number; a file cut off, damaged or from another build is
// refused in one line; a recording still being written (a crash) reads up to
// its last frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/core/BuildIdentity.h"
#include "platform/core/InputRecorder.h"
#include "platform/core/InputRecording.h"

namespace {

namespace fs = std::filesystem;
using engine::InputRecording;
using Event = InputRecording::Event;
using Kind = InputRecording::Event::Kind;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::optional<InputRecording> ParseText(const std::string& text, std::string* why,
                                        bool anyBuild = false) {
  std::istringstream in(text);
  return InputRecording::Parse(in, "play.jsonl", why, anyBuild);
}

class Recording : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ =
        (fs::temp_directory_path() /
         ("nursery-recording-" + std::to_string(getpid()) + "-" +
          std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".jsonl"))
            .string();
  }
  void TearDown() override { fs::remove(file_); }

  // A world fed a bit of everything over a few frames, recorded to file_
  // (or, `inMemory`, to memory_ through open_memstream, as the page does).
  void RecordSome(bool finish = true, bool inMemory = false) {
    engine::WorldConfig c;
    c.seed = 777;
    engine::Engine w(std::move(c));
    w.GetStore().SetInt("money", 12);
    w.GetStore().SetInt("isTutorialShown", 1);
    w.GetInput().SetWindowSize({540, 960});
    std::string why;
    char* text = nullptr;
    size_t size = 0;
    auto rec = inMemory ? engine::InputRecorder::OpenStream(w, open_memstream(&text, &size),
                                                            "memory", &why)
                        : engine::InputRecorder::Open(w, file_, &why);
    ASSERT_TRUE(rec) << why;
    engine::Input& in = w.GetInput();
    w.Frame(1.0f / 60);
    in.Pointer(engine::PointerPhase::Down, 1, {270.25f, 528.1f});
    in.Pointer(engine::PointerPhase::Move, 1, {301.0f / 3, 528});
    w.Frame(0.0166834f);
    in.PressKey(engine::Key::A);
    in.ReleaseKey(engine::Key::B);  // not held: nothing happens, nothing recorded
    in.SetStick({0.25f, -1});
    in.SetWindowSize({960, 540});
    in.SetWindowSize({960, 540});  // the same again: no change
    w.Frame(0.1f);
    in.ReleaseKey(engine::Key::A);
    in.Pointer(engine::PointerPhase::Up, 1, {100, 528});
    for (int i = 0; i < 5; ++i) w.Frame(1.0f / 60);  // one frame with events, then idle
    for (int i = 0; i < 3; ++i) w.Frame(1.0f / 30);  // another idle run
    // Idle frames of the times of late, by turns: one run line.
    for (float dt : {1.0f / 60, 1.0f / 60, 1.0f / 30, 0.1f, 0.0166834f}) w.Frame(dt);
    frames_ = w.GetTime().frameCount;
    if (finish) rec->Finish("0x00000000000000ab");
    if (!finish) {
      // Read while the recorder still has it open, as after a crash.
      open_ = inMemory ? std::string(text, size) : ReadFile(file_);
    }
    if (inMemory) {
      rec.reset();  // closes the stream: text and size are final
      memory_ = std::string(text, size);
      std::free(text);
    }
  }

  std::string file_;
  uint64_t frames_ = 0;
  std::string open_;
  std::string memory_;
};

TEST_F(Recording, WhatTheWorldWasFedComesBackFrameByFrame) {
  RecordSome();
  std::string why;
  const auto r = InputRecording::Load(file_, &why);
  ASSERT_TRUE(r) << why;
  EXPECT_TRUE(r->Ended());
  EXPECT_EQ(r->RecordedHash(), "0x00000000000000ab");
  EXPECT_TRUE(r->Note().empty()) << r->Note();
  const InputRecording::Start& s = r->GetStart();
  EXPECT_EQ(s.seed, 777u);
  EXPECT_EQ(s.build, engine::BuildIdentity::Sources());
  EXPECT_EQ(s.window, engine::Vec2(540, 960));
  EXPECT_EQ(s.store, (std::map<std::string, int32_t>{{"money", 12}, {"isTutorialShown", 1}}));

  auto pointer = [](engine::PointerPhase p, engine::Vec2 at) {
    Event e;
    e.kind = Kind::Pointer;
    e.phase = p;
    e.pointerId = 1;
    e.value = at;
    return e;
  };
  auto key = [](Kind k, engine::Key which) {
    Event e;
    e.kind = k;
    e.key = which;
    return e;
  };
  auto value = [](Kind k, engine::Vec2 v) {
    Event e;
    e.kind = k;
    e.value = v;
    return e;
  };
  const std::vector<InputRecording::Frame> expected = {
      {1.0f / 60, {}},
      {0.0166834f,
       {pointer(engine::PointerPhase::Down, {270.25f, 528.1f}),
        pointer(engine::PointerPhase::Move, {301.0f / 3, 528})}},
      {0.1f,
       {key(Kind::KeyDown, engine::Key::A), value(Kind::Stick, {0.25f, -1}),
        value(Kind::WindowSize, {960, 540})}},
      {1.0f / 60,
       {key(Kind::KeyUp, engine::Key::A), pointer(engine::PointerPhase::Up, {100, 528})}},
      {1.0f / 60, {}},
      {1.0f / 60, {}},
      {1.0f / 60, {}},
      {1.0f / 60, {}},
      {1.0f / 30, {}},
      {1.0f / 30, {}},
      {1.0f / 30, {}},
      {1.0f / 60, {}},
      {1.0f / 60, {}},
      {1.0f / 30, {}},
      {0.1f, {}},
      {0.0166834f, {}},
  };
  ASSERT_EQ(r->Frames().size(), expected.size());
  ASSERT_EQ(r->Frames().size(), frames_);
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(r->Frames()[i].dt, expected[i].dt) << "frame " << i;  // exactly, not nearly
    EXPECT_EQ(r->Frames()[i].events, expected[i].events) << "frame " << i;
  }
  // Header, 4 frames (the fourth back to 1/60 after 0.1: "^2"), a run of 4,
  // a frame of a new time, then its run and the times of late by turns on
  // one run line, end.
  const std::string text = ReadFile(file_);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 9) << text;
  EXPECT_NE(text.find("\n^2 K1 "), std::string::npos) << text;
  EXPECT_NE(text.find("\n0.033333335\n*2a2abc\n"), std::string::npos) << text;
}

// The page keeps its recording in memory: the file's bytes, both while it is
// being written (an idle run's count rewritten in place) and once it ends.
TEST_F(Recording, KeptInMemoryItIsTheFileByteForByte) {
  for (bool finish : {false, true}) {
    SCOPED_TRACE(finish ? "ended" : "still open");
    RecordSome(finish);
    const std::string file = finish ? ReadFile(file_) : open_;
    RecordSome(finish, true);
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(finish ? memory_ : open_, file);
  }
}

TEST_F(Recording, FedBackToAWorldItGivesTheSameInput) {
  RecordSome();
  std::string why;
  const auto r = InputRecording::Load(file_, &why);
  ASSERT_TRUE(r) << why;
  engine::Engine w(r->Config());
  r->Prepare(w);
  EXPECT_EQ(w.GetStore().GetInt("money"), 12);
  EXPECT_EQ(w.GetInput().WindowSize(), engine::Vec2(540, 960));
  InputRecording::Feed(r->Frames()[2], w.GetInput());
  EXPECT_TRUE(w.GetInput().GetKeyDown(engine::Key::A));
  EXPECT_EQ(w.GetInput().Stick(), engine::Vec2(0.25f, -1));
  EXPECT_EQ(w.GetInput().WindowSize(), engine::Vec2(960, 540));
}

TEST(RecordingNumbers, ReadBackToTheSameFloatInFewDigits) {
  const float cases[] = {0,
                         1.0f / 60,
                         0.1f,
                         540,
                         -1,
                         0.0166834f,
                         301.0f / 3,
                         1e-8f,
                         123456.8f,
                         3.4028235e38f,
                         1.17549435e-38f,
                         7.0e-45f};
  for (float v : cases) {
    const std::string text = InputRecording::Number(v);
    EXPECT_EQ(static_cast<float>(std::strtod(text.c_str(), nullptr)), v) << text;
    EXPECT_LE(text.size(), 15u) << text;
  }
  EXPECT_EQ(InputRecording::Number(0.1f), "0.1");
  EXPECT_EQ(InputRecording::Number(540), "540");
}

// Pointer positions are written as the change from the last one: whatever
// the float, it comes back bit for bit (or is written whole).
TEST_F(Recording, PointerPositionsComeBackBitForBit) {
  const engine::Vec2 path[] = {{195, 560},           {188, 554},          {188.5f, 553.25f},
                               {195.33333f, 560.1f}, {-0.0f, 0},          {0, -0.0f},
                               {1e-30f, 3e38f},      {-3e38f, 1e7f + 1},  {16777216, 16777218},
                               {0.1f, 0.2f},         {0.30000001f, 0.1f}, {540, 960}};
  {
    engine::Engine w;
    std::string why;
    auto rec = engine::InputRecorder::Open(w, file_, &why);
    ASSERT_TRUE(rec) << why;
    w.GetInput().Pointer(engine::PointerPhase::Down, 3, path[0]);
    w.Frame(1.0f / 60);
    for (size_t i = 1; i < std::size(path); ++i) {
      w.GetInput().Pointer(engine::PointerPhase::Move, 3, path[i]);
      w.Frame(1.0f / 60);
    }
    rec->Finish("");
  }
  std::string why;
  const auto r = InputRecording::Load(file_, &why);
  ASSERT_TRUE(r) << why << "\n" << ReadFile(file_);
  ASSERT_EQ(r->Frames().size(), std::size(path));
  for (size_t i = 0; i < std::size(path); ++i) {
    ASSERT_EQ(r->Frames()[i].events.size(), 1u) << i;
    const engine::Vec2 got = r->Frames()[i].events[0].value;
    EXPECT_EQ(std::bit_cast<uint32_t>(got.x), std::bit_cast<uint32_t>(path[i].x)) << i;
    EXPECT_EQ(std::bit_cast<uint32_t>(got.y), std::bit_cast<uint32_t>(path[i].y)) << i;
  }
  // Small moves of whole pixels are the short form.
  EXPECT_NE(ReadFile(file_).find("\nm3,-7,-6\n"), std::string::npos) << ReadFile(file_);
}

TEST_F(Recording, ACrashLeavesAFileThatReadsUpToItsLastFrame) {
  RecordSome(/*finish=*/false);
  std::string why;
  const auto r = ParseText(open_, &why);
  ASSERT_TRUE(r) << why;
  EXPECT_FALSE(r->Ended());
  EXPECT_EQ(r->Frames().size(), frames_) << "the last run's count is on disk at each frame";
  EXPECT_NE(r->Note().find("without its end line"), std::string::npos) << r->Note();
}

// The run line is written over itself frame by frame: after every frame the
// file on disk reads back to every frame so far, as a crash would leave it,
// across long runs, times by turns and run lines that fill up.
TEST_F(Recording, AfterEveryFrameTheFileOnDiskHoldsEveryFrame) {
  engine::Engine w;
  std::string why;
  auto rec = engine::InputRecorder::Open(w, file_, &why);
  ASSERT_TRUE(rec) << why;
  std::vector<float> played;
  uint32_t pick = 7;
  for (int i = 0; i < 700; ++i) {
    pick = pick * 1103515245u + 12345u;
    const int turn = i < 200 ? int(pick >> 16) % 4 : i < 400 ? 0 : int(pick >> 16) % 9;
    const float dt = std::array{1.0f / 60, 1.0f / 30, 0.05f,     0.0213f, 1.0f / 60,
                                1.0f / 60, 1.0f / 60, 1.0f / 60, 0.0199f}[size_t(turn)];
    if (i % 97 == 0) w.GetInput().Pointer(engine::PointerPhase::Down, 1, {float(i), 5});
    if (i % 97 == 1) w.GetInput().Pointer(engine::PointerPhase::Up, 1, {float(i), 5});
    w.Frame(dt);
    played.push_back(dt);
    const auto r = ParseText(ReadFile(file_), &why);
    ASSERT_TRUE(r) << "frame " << i << ": " << why;
    ASSERT_EQ(r->Frames().size(), played.size()) << "frame " << i;
    ASSERT_EQ(r->Frames().back().dt, dt) << "frame " << i;
  }
  rec->Finish("");
  const auto r = InputRecording::Load(file_, &why);
  ASSERT_TRUE(r) << why;
  for (size_t i = 0; i < played.size(); ++i) ASSERT_EQ(r->Frames()[i].dt, played[i]) << i;
  const std::string text = ReadFile(file_);
  EXPECT_LT(text.size(), 1500u) << "a byte or two a frame: " << text;
}

TEST_F(Recording, ADamagedTruncatedOrForeignFileIsRefusedInOneLine) {
  RecordSome();
  const std::string good = ReadFile(file_);
  const size_t firstFrame = good.find('\n') + 1;
  const size_t secondFrame = good.find('\n', firstFrame) + 1;
  const size_t end = good.rfind('{');
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    const size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
  };
  const std::string build = engine::BuildIdentity::Sources();
  struct Case {
    const char* what;
    std::string text;
    const char* says;
  };
  const std::string header = good.substr(0, firstFrame);
  const Case cases[] = {
      // Cut inside "0.0166834 d1,270.25,528.1": what is left would read as a frame.
      {"cut in the middle of a frame", good.substr(0, secondFrame + 21), "truncated"},
      {"cut in the middle of a run line", good.substr(0, good.find("*4") + 1), "truncated"},
      {"cut in the middle of the end line", good.substr(0, end + 5), "truncated"},
      {"a frame line garbled",
       good.substr(0, secondFrame) + "0.01 d1,2" + good.substr(good.find('\n', secondFrame)),
       "damaged"},
      {"a frame dropped", good.substr(0, firstFrame) + good.substr(secondFrame), "damaged"},
      {"an event of no kind", replaced(" k1 ", " q1 "), "damaged"},
      {"a key out of range", replaced(" k1 ", " k999 "), "damaged"},
      {"two spaces", replaced(" k1 ", "  k1 "), "damaged"},
      {"a pointer change not a number", replaced("u1,-0.33333588,0", "u1,-0.3x,0"), "damaged"},
      {"a number no writer writes", replaced("u1,-0.33333588,0", "u1,inf,0"), "damaged"},
      {"a negative frame time", replaced("\n0.1 ", "\n-0.1 "), "damaged"},
      {"a frame time too long", replaced("\n0.1 ", "\n12 "), "damaged"},
      {"a run of no frames", replaced("*4", "*0"), "damaged"},
      {"an empty line", replaced("\n*4\n", "\n\n*4\n"), "damaged"},
      {"a run before any frame", header + "*3\n", "damaged"},
      {"back to a time before there was one", header + "0.1\n^\n", "damaged"},
      {"back further than the times kept", replaced("^2 K1", "^4 K1"), "damaged"},
      {"a run line of nothing", replaced("*4", "*"), "damaged"},
      {"a run item of no time", replaced("*2a2abc", "*2a2abcd"), "damaged"},
      {"a run item of no frames", replaced("*2a2abc", "*2a0abc"), "damaged"},
      {"a run of a time of late before there was one", header + "0.1\n*a\n", "damaged"},
      {"events before any frame time", header + "m1,2,3\n", "damaged"},
      {"a line after the end", good + "0.1\n", "after the end"},
      {"another build", replaced(build, "0123456789abcdef"), "another build"},
      {"a later format version", replaced("\"version\":2", "\"version\":3"), "version 3"},
      // The JSON lines of the first format.
      {"the first format",
       replaced("\"version\":2", "\"version\":1").substr(0, firstFrame) + "[0.016666668]\n",
       "older recording of format version 1, this build reads version 2"},
      {"a store value not an integer", replaced("\"money\":12", "\"money\":\"x\""), "header"},
      {"not a recording", "PNG\x89\x01\x02\nmore\n", "not a recording"},
      {"another JSON file", "{\"seed\": 1}\n", "not a recording"},
      {"empty", "", "empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string why;
    EXPECT_FALSE(ParseText(c.text, &why));
    EXPECT_NE(why.find(c.says), std::string::npos) << why;
    EXPECT_EQ(why.rfind("play.jsonl: ", 0), 0u) << why;
    EXPECT_EQ(why.find('\n'), std::string::npos) << "one line: " << why;
  }
  // Cut at a line's end, it is what a crash leaves: it plays what it holds.
  std::string why;
  EXPECT_TRUE(ParseText(good.substr(0, secondFrame), &why)) << why;
  // Another build's file plays when asked to, saying whose it is.
  const auto other = ParseText(replaced(build, "0123456789abcdef"), &why, /*anyBuild=*/true);
  ASSERT_TRUE(other) << why;
  EXPECT_NE(other->Note().find("another build"), std::string::npos);
  EXPECT_FALSE(InputRecording::Load(file_ + ".none", &why));
  EXPECT_NE(why.find("cannot open"), std::string::npos) << why;
}

TEST(Recorder, APathThatCannotBeWrittenSaysSo) {
  engine::Engine w;
  std::string why;
  EXPECT_FALSE(engine::InputRecorder::Open(w, "/nonexistent-folder/play.jsonl", &why));
  EXPECT_NE(why.find("/nonexistent-folder/play.jsonl"), std::string::npos) << why;
  EXPECT_EQ(w.GetInput().Listener(), nullptr);
  // A stream that could not be opened (no memory for it) is no recorder either.
  EXPECT_FALSE(engine::InputRecorder::OpenStream(w, nullptr, "memory", &why));
  EXPECT_NE(why.find("memory"), std::string::npos) << why;
  EXPECT_EQ(w.GetInput().Listener(), nullptr);
}

}  // namespace
