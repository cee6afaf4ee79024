// FramePacer: keeps the desktop loop from drawing faster than the display
// shows. Where vsync throttles the swap, it does nothing; where it does not
// (no vsync, or a driver that accepts the swap interval and ignores it, as
// software GL does), it sleeps out the rest of each frame so frames start on
// a grid of the display's refresh period (60 Hz when unknown). The grid keeps
// the average rate right even though sleeps wake late by a little; a frame
// that runs long moves the grid instead of being made up for by a burst.
// Pure logic on seconds given by the caller, so it is testable with a fake
// clock.
#pragma once

namespace engine {

class FramePacer {
 public:
  // `refreshHz` <= 0: unknown (60). `vsync`: the swap interval was granted.
  FramePacer(double refreshHz, bool vsync);

  // Called right after each swap with the time now; seconds to sleep before
  // the next frame (0 when it is already due).
  double AfterSwap(double now);

  double Period() const { return period_; }
  // Whether it paces by sleeping: without vsync, or once vsync was seen not to
  // hold frames to the period.
  bool Sleeping() const { return sleeping_; }

  // Frames watched before deciding that vsync does not throttle.
  static constexpr int kProbeFrames = 30;

 private:
  double period_;
  bool sleeping_;
  bool started_ = false;
  double next_ = 0;        // when the next frame is due (sleeping)
  double probeStart_ = 0;  // time of the first watched swap (vsync)
  int probed_ = 0;
};

}  // namespace engine
