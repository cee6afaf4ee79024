/*
 * Works out playback from a stored position plus the game time it was last brought up to date, so
 * nothing has to tick per frame. Play and Stop only set request flags; AudioSystem::Sync later
 * turns them into device calls and clears them.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"

namespace engine {

double AudioSource::Now() const {
  return GetWorld().GetTime().time;
}

double AudioSource::Position() const {
  if (!playing_) return position_;
  return position_ + (Now() - since_) * pitch_;
}

void AudioSource::Commit() {
  const double now = Now();
  if (playing_) position_ += (now - since_) * pitch_;
  since_ = now;
}

void AudioSource::Register() {
  if (registered_) return;
  registered_ = true;
  GetWorld().GetAudio().Register(*this);
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
  if (clip == clip_) return;
  if (playing_) Stop();
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

void AudioSource::SetPitch(float pitch) {
  // Time already played must be counted at the old pitch: 2 s at pitch 1, then 1 s at pitch 2,
  // gives position 4.
  Commit();
  pitch_ = std::isfinite(pitch) ? std::max(pitch, 0.0f) : 1.0f;
}

void AudioSource::SetLoop(bool loop) {
  if (loop == loop_) return;
  Commit();
  // The position runs on across loops. A 2 s clip at 7 s would count as finished at once; folded
  // to 1 s, it still has 1 s to go.
  if (!loop && playing_ && clip_ && clip_->Length() > 0)
    position_ = std::fmod(position_, clip_->Length());
  loop_ = loop;
}

void AudioSource::Play() {
  if (!clip_ || !IsActiveAndEnabled()) return;
  Register();
  playing_ = true;
  position_ = 0;
  since_ = Now();
  playTime_ = since_;
  playRequested_ = true;
}

void AudioSource::Stop() {
  if (!playing_ && !playRequested_) return;
  Commit();
  playing_ = false;
  position_ = 0;
  // Cancels a play not yet handed over, so the device sees only the stop.
  playRequested_ = false;
  stopRequested_ = true;
}

bool AudioSource::IsPlaying() const {
  if (!playing_ || !clip_) return false;
  return loop_ || Position() < clip_->Length();
}

double AudioSource::Time() const {
  if (!IsPlaying()) return 0;
  const double length = clip_->Length();
  return length > 0 ? std::fmod(Position(), length) : 0;
}

void AudioSource::OnCreate() {
  Register();
}

void AudioSource::OnEnable() {
  if (playOnAwake_) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

}  // namespace engine
