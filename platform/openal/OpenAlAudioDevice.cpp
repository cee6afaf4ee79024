/*
 * Plays clips through OpenAL by mapping voice ids to sources and clips to 16-bit PCM buffers. The
 * constructor opens the device and makes its context current; the AL calls in the other methods
 * act on that context. A play looks up the voice's source, finds or fills the clip's buffer,
 * attaches it, applies the settings and starts the source. When no device opens, no voice is ever
 * created, so each lookup gives 0 and the voice calls return before they touch OpenAL.
 */
#include "platform/openal/OpenAlAudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace engine {

struct OpenAlAudioDevice::Impl {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  std::map<VoiceId, ALuint> sources;
  struct Buffer {
    std::shared_ptr<const AudioClip> clip;  // keeps the address from being reused
    ALuint id = 0;
  };
  std::map<const AudioClip*, Buffer> buffers;
  // Ids start at 1 because 0 is what CreateVoice returns when it has no source to give.
  VoiceId next = 1;

  ALuint Source(VoiceId voice) const {
    auto it = sources.find(voice);
    return it == sources.end() ? 0 : it->second;
  }

  // Gives the clip's buffer, filling it on first use. An empty clip or an OpenAL error gives 0 and
  // is not remembered, so the next play tries again.
  ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    auto it = buffers.find(clip.get());
    if (it != buffers.end()) return it->second.id;
    const std::vector<int16_t> pcm = clip->ToInt16();
    if (pcm.empty()) return 0;
    // OpenAL keeps an error until it is read; clearing it here makes the checks below speak only
    // for this buffer.
    alGetError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    if (alGetError() != AL_NO_ERROR) return 0;
    // The size is in bytes over all channels: 1000 stereo frames are 2000 samples, so 4000 bytes.
    alBufferData(id, clip->Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip->SampleRate());
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(1, &id);
      return 0;
    }
    buffers[clip.get()] = {clip, id};
    return id;
  }

  static void Apply(ALuint source, const VoiceSettings& s) {
    alSourcef(source, AL_GAIN, std::clamp(s.gain, 0.0f, 1.0f));
    // OpenAL wants a pitch above 0; a held clip plays as slowly as it can.
    alSourcef(source, AL_PITCH, std::max(s.pitch, 0.001f));
    alSourcei(source, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
  }
};

void OpenAlAudioDevice::PrepareEnvironment() {
  // A level the user has already set wins.
  if (!std::getenv("ALSOFT_LOGLEVEL")) setenv("ALSOFT_LOGLEVEL", "0", 0);
}

OpenAlAudioDevice::OpenAlAudioDevice(const std::string& deviceName)
    : impl_(std::make_unique<Impl>()) {
  // OpenAL and the sound libraries under it report a missing device in a
  // stream of lines; the one line below says it all, so they are hushed
  // while the device opens.
  PrepareEnvironment();
  std::fflush(stderr);
  // Descriptor 2 belongs to the whole process, so a copy is kept to put back, and other threads'
  // error output is lost too while the device opens.
  const int savedErr = dup(STDERR_FILENO);
  const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (savedErr >= 0 && devNull >= 0) dup2(devNull, STDERR_FILENO);
  impl_->device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
  if (impl_->device) {
    impl_->context = alcCreateContext(impl_->device, nullptr);
    // Without a current context the device is closed again, so a non-null device means that both
    // are ready; the other methods test only the device.
    if (!impl_->context || !alcMakeContextCurrent(impl_->context)) {
      if (impl_->context) alcDestroyContext(impl_->context);
      impl_->context = nullptr;
      alcCloseDevice(impl_->device);
      impl_->device = nullptr;
    }
  }
  std::fflush(stderr);
  // Restored before the message below, which would otherwise vanish as well.
  if (savedErr >= 0 && devNull >= 0) dup2(savedErr, STDERR_FILENO);
  if (savedErr >= 0) close(savedErr);
  if (devNull >= 0) close(devNull);
  if (!impl_->device) {
    std::fprintf(stderr, "nursery: no audio device could be opened; the game runs silent\n");
    return;
  }
  // Sounds are not placed in space: the listener hears every source as is.
  alDistanceModel(AL_NONE);
}

OpenAlAudioDevice::~OpenAlAudioDevice() {
  if (!impl_->device) return;
  // Sources go first, since OpenAL refuses to delete a buffer still attached to one. The context
  // is released before it is destroyed, and the device closes last.
  for (auto& [voice, source] : impl_->sources) {
    alSourceStop(source);
    alDeleteSources(1, &source);
  }
  for (auto& [clip, buffer] : impl_->buffers) alDeleteBuffers(1, &buffer.id);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(impl_->context);
  alcCloseDevice(impl_->device);
}

bool OpenAlAudioDevice::IsOpen() const {
  return impl_->device != nullptr;
}

std::string OpenAlAudioDevice::DeviceName() const {
  if (!impl_->device) return {};
  const ALCchar* name = alcGetString(impl_->device, ALC_DEVICE_SPECIFIER);
  return name ? name : "";
}

AudioDevice::VoiceId OpenAlAudioDevice::CreateVoice() {
  if (!impl_->device) return 0;
  alGetError();
  ALuint source = 0;
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR) return 0;  // out of sources: this one stays quiet
  // A position of zero relative to the listener keeps the source at the listener.
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(source, AL_POSITION, 0, 0, 0);
  const VoiceId id = impl_->next++;
  impl_->sources[id] = source;
  return id;
}

void OpenAlAudioDevice::DestroyVoice(VoiceId voice) {
  const ALuint source = impl_->Source(voice);
  if (!source) return;
  alSourceStop(source);
  alDeleteSources(1, &source);
  impl_->sources.erase(voice);
}

void OpenAlAudioDevice::UpdateVoice(VoiceId voice, const VoiceSettings& settings) {
  if (const ALuint source = impl_->Source(voice)) Impl::Apply(source, settings);
}

// Restarts the voice from the beginning of the clip. With no clip or no buffer it returns early,
// leaving the source as it was.
void OpenAlAudioDevice::PlayVoice(VoiceId voice, const std::shared_ptr<const AudioClip>& clip,
                                  const VoiceSettings& settings, double /*gameTime*/) {
  const ALuint source = impl_->Source(voice);
  if (!source || !clip) return;
  const ALuint buffer = impl_->BufferFor(clip);
  if (!buffer) return;
  alSourceStop(source);  // a buffer can only be swapped on a stopped source
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  Impl::Apply(source, settings);
  alSourceRewind(source);
  alSourcePlay(source);
}

void OpenAlAudioDevice::StopVoice(VoiceId voice) {
  if (const ALuint source = impl_->Source(voice)) alSourceStop(source);
}

// A looping voice counts as playing until it is stopped; one never started does not.
bool OpenAlAudioDevice::VoicePlaying(VoiceId voice) const {
  const ALuint source = impl_->Source(voice);
  if (!source) return false;
  ALint state = AL_STOPPED;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

}  // namespace engine
