// FrameTimeSnapper: turns measured frame times into the ones the game plays.
// A frame shown after a whole number of display refreshes plays as exactly
// that many refresh periods, though the clock read it a little early or late
// (a sleep that woke late, a busy moment before the clock was read): motion
// steps evenly, and frame times repeat, which keeps a recording small. What a
// snap adds or takes away is carried into the next frames, so the game's time
// stays within a quarter of a refresh of the clock's however long it runs.
//
// It snaps only while frames come on the refresh: it starts snapping at a
// frame measured within a sixteenth of a refresh of a whole number of them,
// and stops when the time carried would grow past a quarter of one (a rate
// the display does not hold, a display a little off its stated rate). Frames
// off the refresh play as measured to a tenth of a millisecond, paying back
// what is carried a quarter at a time, so there is no hitch. A frame of
// `maxFrameTime` or more is a stall (a dragged window, a debugger stop): it
// plays as that, and what was carried is dropped with the rest of the stall.
//
// The refresh period is given, or learnt from the frames when it is not known
// (a browser does not say): of the common display rates, the one that most
// of the last frames come on whole refreshes of (three in four at least), the
// slowest of equals.
//
//   engine::FrameTimeSnapper snap(1.0 / 60, 0.1f);
//   world.Frame(snap.Next(measuredSeconds));
#pragma once

#include <array>
#include <cstddef>

namespace engine {

class FrameTimeSnapper {
 public:
  // `period` in seconds; <= 0: learn it from the frames.
  explicit FrameTimeSnapper(double period, float maxFrameTime = 0.1f);

  // The frame time to play for a frame measured at `measured` seconds: in
  // [0, maxFrameTime], never -0.
  float Next(double measured);

  double Period() const { return period_; }  // 0 while not learnt
  bool Snapping() const { return locked_; }  // the last frame was snapped
  // Seconds the clock is ahead of the game's time (negative: behind), to be played.
  double Carry() const { return carry_; }

  static constexpr double kStartTolerance = 1.0 / 16;  // of a refresh, measured alone
  static constexpr double kKeepTolerance = 1.0 / 4;    // of a refresh, with what is carried
  static constexpr double kPayBack = 1.0 / 4;          // of the carry, a frame off the refresh
  static constexpr double kStep = 0.0001;     // seconds a frame off the refresh is rounded to
  static constexpr size_t kLearnFrames = 31;  // frames the rate is learnt from

 private:
  void Learn(double measured);

  double period_;
  bool learning_;
  float max_;
  double carry_ = 0;
  bool locked_ = false;
  std::array<double, kLearnFrames> recent_{};
  size_t seen_ = 0;
};

}  // namespace engine
