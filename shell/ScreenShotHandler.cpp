/*
 * Shoots the camera into an off-screen texture and writes the picture as a PNG when the screenshot
 * key goes down. TakeScreenShot runs the whole path: it settles the size, borrows the camera for
 * one render, encodes the bitmap and finds a free file name made from the time of day. A failure
 * it detects ends in a line on stderr and an empty result; success prints and returns the file's
 * path.
 */
#include "shell/ScreenShotHandler.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>
#include <vector>

#include "platform/core/AppPaths.h"
#include "platform/core/World.h"
#include "platform/render/RenderTexture.h"

namespace VrellTemplate {

namespace {
namespace fs = std::filesystem;

// An empty folder stays empty, so a name added to it is relative to the working folder and not to
// the root.
std::string WithSeparator(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

bool IsFolder(const std::string& p) {
  std::error_code ec;
  return !p.empty() && fs::is_directory(p, ec);
}

bool Exists(const std::string& p) {
  std::error_code ec;
  return fs::exists(p, ec);
}

// "base.png", else "base-2.png", "base-3.png" ... : the first name not taken.
std::string FreeName(const std::string& prefix, const std::string& name) {
  const std::string first = prefix + name;
  if (!Exists(first)) return first;
  // With "12-05-09.png" taken, the stem is "12-05-09" and the next try is "12-05-09-2.png".
  const std::string stem = name.substr(0, name.size() - 4);  // without ".png"
  for (int n = 2;; ++n) {
    const std::string next = prefix + stem + "-" + std::to_string(n) + ".png";
    if (!Exists(next)) return next;
  }
}

bool WriteAll(const std::string& file, const std::vector<uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffered bytes, so a late write error, such as a full disk, shows in the
  // stream state tested next.
  out.close();
  return static_cast<bool>(out);
}
}  // namespace

std::tm ScreenShotHandler::LocalTimeOfDay() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return t;
}

std::string ScreenShotHandler::imageName() const {
  const std::tm t = timeOfDay ? timeOfDay() : LocalTimeOfDay();
  char name[32];
  // 9:05:03 gives "09-05-03.png"; with no date in it, the name can recur on another day, which
  // FreeName resolves.
  std::snprintf(name, sizeof name, "%02d-%02d-%02d.png", t.tm_hour, t.tm_min, t.tm_sec);
  return name;
}

std::string ScreenShotHandler::PicturesFolder() {
  // As the XDG rules say: unset, empty or relative means not set (a relative
  // one would land the picture wherever the game happened to start).
  auto absolute = [](const char* name) -> const char* {
    const char* v = std::getenv(name);
    return v && v[0] == '/' ? v : nullptr;
  };
  if (const char* xdg = absolute("XDG_PICTURES_DIR")) return WithSeparator(xdg);
  if (const char* home = absolute("HOME")) {
    const std::string pictures = WithSeparator(home) + "Pictures";
    if (IsFolder(pictures)) return pictures + "/";
  }
  // Headless the data folder is unknown: the working folder, as a last resort.
  return WithSeparator(engine::AppPaths::DataFolder());
}

void ScreenShotHandler::OnUpdate() {
  if (GetWorld().GetInput().GetKeyDown(screenshotKey)) TakeScreenShot();
}

std::string ScreenShotHandler::TakeScreenShot() {
  switch (device) {
    case DeviceInfo::iPhone_5_5:
      width = 1242, height = 2208;
      break;
    case DeviceInfo::iPhone_6_5:
      width = 1242, height = 2688;
      break;
    case DeviceInfo::iPad:
      width = 2048, height = 2732;
      break;
    // Keeps the width and height already in the fields, which the presets overwrite; hence the
    // check for sizes of 0 or less below.
    case DeviceInfo::custom:
      break;
  }
  engine::Camera* camera = cam.Get();
  if (!camera || width <= 0 || height <= 0) {
    std::fprintf(stderr, "screenshot: no camera or no size to shoot\n");
    return {};
  }
  auto target = std::make_shared<engine::RenderTexture>(width, height, 24);
  // The camera goes back to where it pointed (the screen) after the shot.
  engine::RenderTexture::Ptr before = camera->TargetTexture();
  camera->SetTargetTexture(target);
  const bool drawn = camera->Render();
  // Put back before the result is tested, so a failed render also leaves the camera on its earlier
  // target.
  camera->SetTargetTexture(std::move(before));
  if (!drawn) {
    std::fprintf(stderr, "screenshot: nothing here can draw the camera\n");
    return {};
  }
  const std::vector<uint8_t> png = target->GetBitmap().EncodeToPng();
  const std::string prefix = path.empty() ? PicturesFolder() : path;
  const std::string file = FreeName(prefix, imageName());
  if (png.empty() || !WriteAll(file, png)) {
    std::fprintf(stderr, "screenshot: cannot write %s\n", file.c_str());
    return {};
  }
  std::printf("%s\n", file.c_str());
  // Pushes the path out at once even when stdout is a pipe, which is normally buffered in full.
  std::fflush(stdout);
  return file;
}

}  // namespace VrellTemplate
