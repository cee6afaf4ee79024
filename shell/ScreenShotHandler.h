// ScreenShotHandler: a developer tool. When its key goes down it renders its
// camera into an image of a phone or tablet screen size and writes it as a
// PNG named after the local time of day ("14-05-09.png"; a second shot in the
// same second gets "14-05-09-2.png", then "-3" ...), so no shot replaces
// another. `path` is put in front of the name (a folder ending in a
// separator); when it is empty the shot goes to the user's pictures folder
// ($XDG_PICTURES_DIR, else ~/Pictures, else the game's data folder). The
// written file's path is printed on standard output; a shot that cannot be
// taken or written gives one line on standard error and the game goes on.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Input.h"
#include "platform/render/Camera.h"

namespace VrellTemplate {

enum class DeviceInfo : int32_t {
  custom = 0,      // width x height as set
  iPhone_5_5 = 1,  // 1242 x 2208
  iPhone_6_5 = 2,  // 1242 x 2688
  iPad = 3,        // 2048 x 2732
};

class ScreenShotHandler : public engine::Component {
 public:
  engine::Handle<engine::Camera> cam;
  DeviceInfo device = DeviceInfo::custom;
  int32_t width = 1024;   // pixels, for custom; a preset overwrites it
  int32_t height = 1024;  // pixels, for custom; a preset overwrites it
  std::string path;       // prefix of the file name; empty: the pictures folder
  engine::Key screenshotKey = engine::Key::Space;
  // The local time of day; tests set a fixed one.
  std::function<std::tm()> timeOfDay = LocalTimeOfDay;

  // "HH-mm-ss.png" of the time of day now.
  std::string imageName() const;
  // Renders and writes one shot; returns the file written, or empty.
  std::string TakeScreenShot();

  // The folder a shot goes to when `path` is empty, ending in a separator.
  static std::string PicturesFolder();
  static std::tm LocalTimeOfDay();

 protected:
  void OnUpdate() override;
};

}  // namespace VrellTemplate
