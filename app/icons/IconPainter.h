// IconPainter: draws the web game's app icons with the game's own renderer:
// the nursery scene is built, everything but the nanny and the light is put
// away, and she is shot from the front on the palette's wall colour. Each
// picture is drawn at twice its size and halved, for smooth edges at any
// driver's smoothing. A maskable icon keeps her inside the circle a phone
// may cut it to. Needs a current GL context for its whole life.
#pragma once

#include <memory>
#include <string>

#include "platform/render/Bitmap.h"

namespace engine {
class Engine;
class GlRenderer;
}  // namespace engine

namespace icons {

class IconPainter {
 public:
  // How the nanny fills the square: `Full` to its edges (what a launcher
  // shows as it is), `Maskable` within its middle four fifths.
  enum class Fit { Full, Maskable };

  IconPainter();
  ~IconPainter();
  IconPainter(const IconPainter&) = delete;
  IconPainter& operator=(const IconPainter&) = delete;

  // Empty when the painter could draw; otherwise why not.
  const std::string& Error() const { return error_; }
  // A `size` x `size` icon; a 1 x 1 one when it cannot draw.
  engine::Bitmap Paint(int size, Fit fit);

 private:
  std::unique_ptr<engine::Engine> world_;
  std::unique_ptr<engine::GlRenderer> renderer_;
  std::string error_;
};

}  // namespace icons
