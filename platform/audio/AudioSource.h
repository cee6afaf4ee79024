// AudioSource: a component that plays one clip with a volume, a pitch and a
// loop flag. The model runs on game time: a source plays from its start when
// asked (or when enabled, with playOnAwake), and a clip that does not loop
// stops counting as playing once its length divided by the pitch has passed.
// The World's AudioSystem hands the source's state to the audio device after
// each frame, so a play and a stop within one frame leave the device silent.
#pragma once

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Component.h"

namespace engine {

class AudioSource : public Component {
 public:
  // A new clip stops a playing source.
  void SetClip(std::shared_ptr<const AudioClip> clip);
  const std::shared_ptr<const AudioClip>& Clip() const { return clip_; }
  void SetVolume(float volume);  // clamped to 0..1; a muted source keeps playing
  float Volume() const { return volume_; }
  void SetPitch(float pitch);  // speed factor; below 0 reads as 0 (the clip holds still)
  float Pitch() const { return pitch_; }
  // Turning loop off lets the current pass of the clip finish.
  void SetLoop(bool loop);
  bool Loop() const { return loop_; }
  void SetPlayOnAwake(bool playOnAwake) { playOnAwake_ = playOnAwake; }
  bool PlayOnAwake() const { return playOnAwake_; }

  // From the start of the clip, restarting it if it plays. No effect without
  // a clip or on a disabled source.
  void Play();
  void Stop();
  bool IsPlaying() const;
  double Time() const;  // seconds into the clip (within the current pass of a loop)
  AudioDevice::VoiceId Voice() const { return voice_; }  // 0 until the device gave one

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioSystem;
  double Now() const;
  double Position() const;  // seconds of clip played since the start, loops unfolded
  void Commit();            // folds the time since `since_` into `position_`
  VoiceSettings Settings() const { return {volume_, pitch_, loop_}; }
  void Register();

  std::shared_ptr<const AudioClip> clip_;
  float volume_ = 1;
  float pitch_ = 1;
  bool loop_ = false;
  bool playOnAwake_ = false;

  bool playing_ = false;
  double position_ = 0;
  double since_ = 0;
  double playTime_ = 0;
  bool playRequested_ = false;
  bool stopRequested_ = false;
  bool registered_ = false;
  AudioDevice::VoiceId voice_ = 0;
};

}  // namespace engine
