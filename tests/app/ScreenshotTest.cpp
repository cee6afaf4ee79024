// The developer screenshot tool in the real scene, drawn off screen: its key
// writes a PNG of the chosen device size named after the time of day; shots
// in the same second keep apart; an empty path means the pictures folder; a
// folder that cannot be written gives one line on standard error and the game
// goes on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/AppPaths.h"
#include "platform/render/Camera.h"
#include "shell/ScreenShotHandler.h"
#include "tests/support/GameWorld.h"

using nursery_test::GameWorld;
using VrellTemplate::DeviceInfo;
using VrellTemplate::ScreenShotHandler;
namespace fs = std::filesystem;

namespace {

// A fresh folder of its own under the system's temporary folder.
struct TempFolder {
  fs::path dir;
  explicit TempFolder(const char* name) {
    dir = fs::temp_directory_path() /
          ("nursery-shots-" + std::string(name) + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~TempFolder() { fs::remove_all(dir); }
  std::string Prefix() const { return dir.string() + "/"; }
};

// An environment variable set (or unset) for the length of a scope.
struct Env {
  std::string name;
  std::optional<std::string> old;
  Env(const char* n, const char* value) : name(n) {
    if (const char* v = std::getenv(n)) old = v;
    if (value)
      setenv(n, value, 1);
    else
      unsetenv(n);
  }
  ~Env() {
    if (old)
      setenv(name.c_str(), old->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
};

struct PngSize {
  bool isPng = false;
  uint32_t width = 0, height = 0;
};
PngSize ReadPng(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> head(24);
  in.read(reinterpret_cast<char*>(head.data()), 24);
  PngSize s;
  if (in.gcount() < 24) return s;
  const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  s.isPng = std::equal(sig, sig + 8, head.begin()) &&
            std::string(head.begin() + 12, head.begin() + 16) == "IHDR";
  auto be = [&](int at) {
    return uint32_t(head[at]) << 24 | uint32_t(head[at + 1]) << 16 | uint32_t(head[at + 2]) << 8 |
           uint32_t(head[at + 3]);
  };
  s.width = be(16);
  s.height = be(20);
  return s;
}

class Screenshot : public testing::Test {
 protected:
  GameWorld g;
  void SetUp() override {
    g.Frames(2);
    ASSERT_NE(shots(), nullptr);
    shots()->timeOfDay = [] {
      std::tm t{};
      t.tm_hour = 9, t.tm_min = 5, t.tm_sec = 7;
      return t;
    };
  }
  ScreenShotHandler* shots() {
    engine::Camera* cam = engine::Camera::Main(g.World());
    return cam ? cam->GetNode().GetComponent<ScreenShotHandler>() : nullptr;
  }
  // Takes a shot with the key and returns what it printed on standard output.
  std::string PressKey() {
    testing::internal::CaptureStdout();
    g.PressKey(engine::Key::Space);
    g.Frame();
    return testing::internal::GetCapturedStdout();
  }
  static std::vector<std::string> Files(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(Screenshot, TheKeyWritesAPngOfTheDeviceSizeAndSaysWhere) {
  if (!engine::Camera::Main(g.World())) GTEST_SKIP();
  TempFolder folder("size");
  ScreenShotHandler& s = *shots();
  s.path = folder.Prefix();
  struct Case {
    DeviceInfo device;
    uint32_t width, height;
  };
  // Custom keeps what it is given; each preset sets its own size.
  s.width = 300, s.height = 500;
  for (Case c : {Case{DeviceInfo::custom, 300, 500}, Case{DeviceInfo::iPhone_5_5, 1242, 2208},
                 Case{DeviceInfo::iPhone_6_5, 1242, 2688}, Case{DeviceInfo::iPad, 2048, 2732}}) {
    for (const auto& e : fs::directory_iterator(folder.dir)) fs::remove(e.path());
    s.device = c.device;
    const std::string out = PressKey();
    const fs::path file = folder.dir / "09-05-07.png";
    ASSERT_TRUE(fs::exists(file)) << int(c.device);
    EXPECT_EQ(out, file.string() + "\n");
    const PngSize png = ReadPng(file);
    EXPECT_TRUE(png.isPng);
    EXPECT_EQ(png.width, c.width) << int(c.device);
    EXPECT_EQ(png.height, c.height) << int(c.device);
    EXPECT_EQ(s.width, int32_t(c.width));
    if (c.device == DeviceInfo::iPhone_5_5) {  // kept to look at
      fs::create_directories(fs::current_path() / "pictures");
      fs::copy_file(file, fs::current_path() / "pictures" / "screenshot-iphone-5-5.png",
                    fs::copy_options::overwrite_existing);
    }
  }
  // The camera points at the screen again.
  EXPECT_EQ(s.cam->TargetTexture(), nullptr);
}

TEST_F(Screenshot, ShotsInTheSameSecondKeepApart) {
  TempFolder folder("same-second");
  ScreenShotHandler& s = *shots();
  s.path = folder.Prefix();
  s.width = 64, s.height = 96;
  std::vector<std::string> printed;
  for (int i = 0; i < 3; ++i) printed.push_back(PressKey());
  EXPECT_EQ(Files(folder.dir),
            (std::vector<std::string>{"09-05-07-2.png", "09-05-07-3.png", "09-05-07.png"}));
  EXPECT_EQ(printed[0], folder.Prefix() + "09-05-07.png\n");
  EXPECT_EQ(printed[2], folder.Prefix() + "09-05-07-3.png\n");
  for (const std::string& f : Files(folder.dir)) EXPECT_TRUE(ReadPng(folder.dir / f).isPng) << f;
}

TEST_F(Screenshot, AnUnwritableFolderSaysSoOnceAndTheGameGoesOn) {
  TempFolder folder("unwritable");
  // A "folder" that is a file: nothing can be written under it, even as root.
  const fs::path blocker = folder.dir / "not-a-folder";
  std::ofstream(blocker) << "x";
  ScreenShotHandler& s = *shots();
  s.path = blocker.string() + "/";
  s.width = 64, s.height = 64;
  testing::internal::CaptureStderr();
  const std::string out = PressKey();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(out, "");
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("not-a-folder/09-05-07.png"), std::string::npos) << err;
  // The game runs on, and the next shot to a good folder works.
  g.RunFor(0.5);
  s.path = folder.Prefix();
  EXPECT_EQ(PressKey(), folder.Prefix() + "09-05-07.png\n");
}

// A home with a pictures folder and a data folder of the game's, the data
// folder put back when done.
struct DefaultFolders {
  explicit DefaultFolders(const std::string& name)
      : home((name + "-home").c_str()),
        data((name + "-data").c_str()),
        oldData(engine::AppPaths::DataFolder()) {
    fs::create_directories(home.dir / "Pictures");
    engine::AppPaths::SetDataFolder(data.Prefix());
  }
  ~DefaultFolders() { engine::AppPaths::SetDataFolder(oldData); }
  TempFolder home, data;
  std::string oldData;
};

TEST_F(Screenshot, AnEmptyPathMeansThePicturesFolder) {
  TempFolder xdg("xdg");
  DefaultFolders folders("empty");
  const TempFolder &home = folders.home, &data = folders.data;
  ScreenShotHandler& s = *shots();
  s.path = "";
  s.width = 32, s.height = 32;
  {
    Env a("XDG_PICTURES_DIR", xdg.dir.string().c_str()), b("HOME", home.dir.string().c_str());
    EXPECT_EQ(PressKey(), xdg.Prefix() + "09-05-07.png\n");
  }
  {
    Env a("XDG_PICTURES_DIR", nullptr), b("HOME", home.dir.string().c_str());
    EXPECT_EQ(PressKey(), home.Prefix() + "Pictures/09-05-07.png\n");
  }
  {
    // No pictures folder in the home: the game's data folder.
    fs::remove_all(home.dir / "Pictures");
    Env a("XDG_PICTURES_DIR", ""), b("HOME", home.dir.string().c_str());
    EXPECT_EQ(PressKey(), data.Prefix() + "09-05-07.png\n");
  }
}

TEST_F(Screenshot, RelativeFoldersInTheEnvironmentAreIgnored) {
  // A relative folder would put the picture wherever the game was started.
  DefaultFolders folders("rel");
  const TempFolder &home = folders.home, &data = folders.data;
  ScreenShotHandler& s = *shots();
  s.path = "";
  s.width = 32, s.height = 32;
  {
    Env a("XDG_PICTURES_DIR", "shots"), b("HOME", home.dir.string().c_str());
    EXPECT_EQ(PressKey(), home.Prefix() + "Pictures/09-05-07.png\n");
  }
  {
    Env a("XDG_PICTURES_DIR", nullptr), b("HOME", ".");
    EXPECT_EQ(PressKey(), data.Prefix() + "09-05-07.png\n");
  }
}

}  // namespace
