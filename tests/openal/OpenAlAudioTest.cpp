// The desktop's audio output through OpenAL Soft. OpenAL reads its drivers
// and configuration once per process, so each case runs its device half in a
// fresh copy of this test program with the environment it needs, and checks
// the outcome here: the exit code, what was said on standard error, and, for
// the wave-file writer, the tone found in the file it wrote.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/Engine.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSynth.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"
#include "platform/headless/HeadlessRunner.h"
#include "platform/openal/OpenAlAudioDevice.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr const char* kChildFlag = "NURSERY_AUDIO_CHILD";

bool InChild() {
  return std::getenv(kChildFlag) != nullptr;
}

std::string CurrentTestName() {
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  return std::string(info->test_suite_name()) + "." + info->name();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct ChildResult {
  int status = -1;
  std::string err;
};

// Runs this same test again in a new process with `env` added.
ChildResult RunSelf(const std::vector<std::pair<std::string, std::string>>& env,
                    const std::string& errFile) {
  const std::string filter = "--gtest_filter=" + CurrentTestName();
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    setenv(kChildFlag, "1", 1);
    for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    if (!std::freopen(errFile.c_str(), "w", stderr)) _exit(90);
    const char* argv[] = {"test_openal", filter.c_str(), nullptr};
    execv("/proc/self/exe", const_cast<char* const*>(argv));
    _exit(91);
  }
  ChildResult r;
  waitpid(pid, &r.status, 0);
  r.err = ReadFile(errFile);
  return r;
}

class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "nursery-audio-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A World playing one looping sine through `device`.
struct Player {
  Engine world;
  HeadlessRunner run{world};
  AudioSource* source = nullptr;
  explicit Player(std::unique_ptr<AudioDevice> device, float frequency, float pitch) {
    world.GetAudio().SetDevice(std::move(device));
    source = &world.CreateNode("Speaker").AddComponent<AudioSource>();
    source->SetClip(AudioSynth::Tone("tone", AudioSynth::Wave::kSine, frequency, 0.5f, 0.5f,
                                     SynthEnvelope{0.0f, 0.0f, 1.0f, 0.0f}));
    source->SetLoop(true);
    source->SetPitch(pitch);
    source->SetVolume(0.8f);
    source->Play();
    run.Frame();
  }
};

struct Wav {
  int channels = 0, rate = 0, bits = 0;
  std::vector<int16_t> samples;  // interleaved
};

bool ParseWav(const std::string& bytes, Wav& out) {
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
    return false;
  auto u16 = [&](size_t at) {
    return static_cast<int>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1])
                                                                  << 8);
  };
  auto u32 = [&](size_t at) {
    return static_cast<uint32_t>(u16(at)) | static_cast<uint32_t>(u16(at + 2)) << 16;
  };
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const std::string id = bytes.substr(at, 4);
    size_t size = u32(at + 4);
    const size_t body = at + 8;
    if (id == "fmt ") {
      out.channels = u16(body + 2);
      out.rate = static_cast<int>(u32(body + 4));
      out.bits = u16(body + 14);
    } else if (id == "data") {
      size = std::min(size, bytes.size() - body);
      out.samples.resize(size / 2);
      std::memcpy(out.samples.data(), bytes.data() + body, out.samples.size() * 2);
      return out.channels > 0 && out.bits == 16;
    }
    at = body + size + (size & 1);
  }
  return false;
}

// Power of one frequency in a block (Goertzel).
double Power(const std::vector<double>& x, int rate, double f) {
  const double w = 2 * std::numbers::pi * f / rate, c = 2 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (double v : x) {
    const double s0 = v + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return s1 * s1 + s2 * s2 - c * s1 * s2;
}

TEST(OpenAlAudio, WaveWriterRecordsTheSourceAtItsPitch) {
  if (InChild()) {
    auto device = std::make_unique<OpenAlAudioDevice>();
    ASSERT_TRUE(device->IsOpen());
    const std::string wav = std::getenv("NURSERY_WAVE_FILE");
    ASSERT_TRUE(fs::exists(wav)) << "not the wave writer: " << device->DeviceName();
    Player player(std::move(device), 440, 1.5f);
    // The writer mixes in real time: wait until half a second is on disk.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::error_code ec;
    while (fs::file_size(wav, ec) < 44100 * 4 / 2 + 44 &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    player.run.Frame();
    EXPECT_TRUE(player.source->IsPlaying());
    return;  // the World and the device close here, finishing the file
  }
  TempDir local;
  const std::string wav = local / "out.wav";
  const std::string conf = local / "alsoft.conf";
  std::ofstream(conf) << "[general]\nchannels = stereo\nsample-type = int16\nfrequency = 44100\n"
                      << "[wave]\nfile = " << wav << "\n";
  const ChildResult child =
      RunSelf({{"ALSOFT_DRIVERS", "wave"}, {"ALSOFT_CONF", conf}, {"NURSERY_WAVE_FILE", wav}},
              local / "err.txt");
  ASSERT_TRUE(WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0) << child.err;

  Wav w;
  ASSERT_TRUE(ParseWav(ReadFile(wav), w));
  ASSERT_EQ(w.rate, 44100);
  // The left channel, from the first audible sample on.
  std::vector<double> left;
  bool started = false;
  for (size_t i = 0; i + w.channels <= w.samples.size(); i += w.channels) {
    started = started || std::abs(w.samples[i]) > 500;
    if (started) left.push_back(w.samples[i]);
  }
  ASSERT_GT(left.size(), 44100u / 4) << "less than a quarter second of sound";
  left.resize(44100 / 4);
  double peak = 0;
  for (double v : left) peak = std::max(peak, std::abs(v));
  EXPECT_GT(peak, 3000);
  int crossings = 0;
  for (size_t i = 1; i < left.size(); ++i)
    if (left[i - 1] < 0 && left[i] >= 0) ++crossings;
  EXPECT_NEAR(crossings / 0.25, 660, 660 * 0.02) << "a 440 Hz clip at pitch 1.5";
  EXPECT_GT(Power(left, w.rate, 660), 50 * Power(left, w.rate, 440));
}

class OpenAlNoDevice : public ::testing::TestWithParam<std::string> {};

// An unknown driver, and drivers that find no hardware (they complain loudly).
TEST_P(OpenAlNoDevice, MeansSilenceAndOneLine) {
  if (InChild()) {
    auto device = std::make_unique<OpenAlAudioDevice>();
    ASSERT_FALSE(device->IsOpen());
    Player player(std::move(device), 440, 1);
    for (int i = 0; i < 120; ++i) {
      if (i % 10 == 0) player.source->Play();
      if (i % 25 == 0) player.source->SetVolume(i % 2 ? 0.f : 1.f);
      player.run.Frame();
    }
    player.source->Stop();
    player.run.Frame();
    return;
  }
  TempDir local;
  const std::string conf = local / "alsoft.conf";
  std::ofstream(conf) << "[oss]\ndevice = " << (local / "no-dsp") << "\n";
  const ChildResult child = RunSelf(
      {{"ALSOFT_DRIVERS", GetParam()}, {"ALSOFT_CONF", conf}, {"ALSA_CARD", "no-such-card"}},
      local / "err.txt");
  ASSERT_TRUE(WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0) << child.err;
  EXPECT_EQ(std::count(child.err.begin(), child.err.end(), '\n'), 1) << child.err;
  EXPECT_NE(child.err.find("silent"), std::string::npos) << child.err;
}

INSTANTIATE_TEST_SUITE_P(Drivers, OpenAlNoDevice, ::testing::Values("no-such-driver", "alsa,oss"),
                         [](const auto& info) {
                           return info.index == 0 ? "Unknown" : "NoHardware";
                         });

TEST(OpenAlAudio, VoicesPlayLoopAndStopOnTheNullDriver) {
  if (InChild()) {
    OpenAlAudioDevice device;
    ASSERT_TRUE(device.IsOpen());
    auto clip = AudioSynth::Tone("t", AudioSynth::Wave::kSine, 440, 0.2f);
    const auto a = device.CreateVoice(), b = device.CreateVoice();
    ASSERT_NE(a, 0u);
    ASSERT_NE(a, b);
    device.PlayVoice(a, clip, {0.5f, 1, true}, 0);
    device.PlayVoice(b, clip, {1, 2, true}, 0);  // the same clip's buffer, shared
    EXPECT_TRUE(device.VoicePlaying(a));
    EXPECT_TRUE(device.VoicePlaying(b));
    device.UpdateVoice(a, {0, 1, true});
    EXPECT_TRUE(device.VoicePlaying(a)) << "a muted loop keeps playing";
    device.StopVoice(a);
    EXPECT_FALSE(device.VoicePlaying(a));
    device.PlayVoice(a, clip, {1, 1, false}, 0);
    EXPECT_TRUE(device.VoicePlaying(a)) << "a stopped voice plays again from the start";
    device.DestroyVoice(b);
    EXPECT_FALSE(device.VoicePlaying(b));
    device.UpdateVoice(b, {1, 1, false});  // a gone voice is ignored
    return;
  }
  TempDir local;
  const ChildResult child = RunSelf({{"ALSOFT_DRIVERS", "null"}}, local / "err.txt");
  ASSERT_TRUE(WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0) << child.err;
  EXPECT_EQ(child.err, "");
}

// The program opens the device on a thread of its own while the window is
// made: once the environment is prepared (before threads start), opening it
// writes nothing there, so no setenv moves the environment under another
// thread's getenv (the GL driver reads it as it loads).
TEST(OpenAlAudio, OpeningTheDeviceOncePreparedLeavesTheEnvironmentAlone) {
  unsetenv("ALSOFT_LOGLEVEL");
  engine::OpenAlAudioDevice::PrepareEnvironment();
  ASSERT_NE(std::getenv("ALSOFT_LOGLEVEL"), nullptr);
  char** const before = environ;
  std::vector<std::string> entries;
  for (char** e = environ; *e; ++e) entries.emplace_back(*e);
  { engine::OpenAlAudioDevice device; }
  EXPECT_EQ(environ, before);
  std::vector<std::string> after;
  for (char** e = environ; *e; ++e) after.emplace_back(*e);
  EXPECT_EQ(after, entries);
}

}  // namespace
