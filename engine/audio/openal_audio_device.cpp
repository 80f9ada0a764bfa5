#include "engine/audio/openal_audio_device.h"

#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/log/log.h"

namespace engine {
namespace {

constexpr int kMixChunkFrames = 1024;

std::int16_t toPcm(float x) {
  if (!(x == x)) return 0;  // NaN
  // Scaling by 32767 keeps both ends in range: 1.0 becomes 32767 and -1.0 becomes -32767.
  x = std::clamp(x, -1.0f, 1.0f);
  return static_cast<std::int16_t>(std::lrint(x * 32767.0f));
}

// Where play(offset) really starts, or a negative value when nothing is left to play.
double startOffset(const AudioClip& clip, bool loop, float offsetSeconds) {
  double length = clip.length();
  double offset = std::isfinite(offsetSeconds) ? std::max(0.0, static_cast<double>(offsetSeconds)) : 0.0;
  if (loop && length > 0.0) offset = std::fmod(offset, length);
  // For a 2 s clip an offset of 5 s gives 1 s when looping and -1 when not. A clip of zero length
  // gives -1 either way.
  return offset < length ? offset : -1.0;
}

}  // namespace

std::unique_ptr<OpenALAudioDevice> OpenALAudioDevice::openOutput(const std::optional<std::string>& deviceName,
                                                                  Log* log) {
  std::unique_ptr<OpenALAudioDevice> d(new OpenALAudioDevice());
  d->log_ = log;
  d->device_ = alcOpenDevice(deviceName ? deviceName->c_str() : nullptr);
  if (!d->device_) {
    throw std::runtime_error(deviceName ? "cannot open the audio output '" + *deviceName + "'"
                                        : std::string("cannot open the default audio output"));
  }
  // OpenAL Soft's output limiter: many sounds at once get quieter together instead of clipping.
  const ALCint attributes[] = {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
  d->context_ = alcCreateContext(d->device_, attributes);
  if (!d->context_) throw std::runtime_error("cannot create an OpenAL context on the audio output");
  if (alcIsExtensionPresent(d->device_, "ALC_SOFT_pause_device")) {
    d->pauseDevice_ = reinterpret_cast<PauseDevice>(alcGetProcAddress(d->device_, "alcDevicePauseSOFT"));
    d->resumeDevice_ = reinterpret_cast<PauseDevice>(alcGetProcAddress(d->device_, "alcDeviceResumeSOFT"));
  }
  return d;
}

std::unique_ptr<OpenALAudioDevice> OpenALAudioDevice::openLoopback(const std::filesystem::path& captureFile, Log* log) {
  // Asked of the null device, because no device is open yet and these functions are what opens
  // one.
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    throw std::runtime_error("OpenAL has no loopback device (ALC_SOFT_loopback is missing)");
  }
  auto openLoop = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto formatSupported =
      reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!openLoop || !formatSupported || !render) {
    throw std::runtime_error("OpenAL announces ALC_SOFT_loopback but lacks its functions");
  }
  std::unique_ptr<OpenALAudioDevice> d(new OpenALAudioDevice());
  d->log_ = log;
  d->loopback_ = true;
  d->renderSamples_ = render;
  d->device_ = openLoop(nullptr);
  if (!d->device_) throw std::runtime_error("cannot open the OpenAL loopback device");
  // Float mixing: OpenAL dithers 16-bit output, and silence must stay exactly zero in the
  // capture. The conversion to 16 bits happens here, without dither.
  if (!formatSupported(d->device_, kLoopbackRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
    throw std::runtime_error("the OpenAL loopback device refuses 44100 Hz stereo float");
  }
  // The limiter as on the real output, so a capture hears what a player would.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                               ALC_FREQUENCY, kLoopbackRate, ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
  d->context_ = alcCreateContext(d->device_, attributes);
  if (!d->context_) throw std::runtime_error("cannot create an OpenAL context on the loopback device");
  // The writer replaces an existing file as soon as it is constructed, so it comes after the
  // device and context: a setup that fails earlier leaves an old capture untouched.
  d->capture_ = std::make_unique<WavFileWriter>(captureFile, kLoopbackChannels, kLoopbackRate);
  // Room for 1024 stereo frames, 2048 samples, allocated once; advance() never asks for more in
  // one pass.
  d->mixBuffer_.resize(static_cast<std::size_t>(kMixChunkFrames * kLoopbackChannels));
  d->pcmBuffer_.resize(d->mixBuffer_.size());
  return d;
}

OpenALAudioDevice::~OpenALAudioDevice() {
  if (context_) {
    // The order matters: AL refuses to delete a buffer still attached to a source, so the sources
    // go first. The context is then released and destroyed, and its device closes last. When
    // context creation failed, only the device is left to close.
    bind();
    voices_.forEach([](Voice& v) { alDeleteSources(1, &v.source); });
    for (Buffer& b : buffers_) alDeleteBuffers(1, &b.buffer);
    if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
  }
  if (device_) alcCloseDevice(device_);
}

// The current AL context is process-wide; several devices (tests) must each claim it first.
void OpenALAudioDevice::bind() const {
  if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
}

// Returns 0 for an unknown id, which callers take as nothing to do. Otherwise the context is
// already bound, so they can use the source at once.
ALuint OpenALAudioDevice::sourceOf(int voice) const {
  const Voice* v = voices_.find(voice);
  if (!v) return 0;
  bind();
  return v->source;
}

int OpenALAudioDevice::createVoice() {
  bind();
  // AL keeps an error until it is read; clearing an old one makes the check below speak of
  // alGenSources alone.
  alGetError();
  ALuint source = 0;
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR) return -1;
  int id = voices_.add({source, nullptr, false});
  // With the table full no voice owns the source, so it has to be deleted here.
  if (id < 0) {
    alDeleteSources(1, &source);
    return -1;
  }
  // Sound here is not placed in space: every voice sits on the listener, at full gain.
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
  alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
  // The same limit as the clamp in setGain(), so the source's own cap does not cut in below it.
  alSourcef(source, AL_MAX_GAIN, kMaxGain);
  return id;
}

void OpenALAudioDevice::destroyVoice(int voice) {
  Voice removed;
  if (!voices_.remove(voice, removed)) return;
  bind();
  alSourceStop(removed.source);
  alDeleteSources(1, &removed.source);
  // The reference must go before the sweep: if this voice was the clip's last holder, the buffer
  // counts as unused only once the clip has expired.
  removed.clip.reset();
  releaseUnusedBuffers();
}

void OpenALAudioDevice::setClip(int voice, std::shared_ptr<const AudioClip> clip) {
  Voice* v = voices_.find(voice);
  if (!v) return;
  bind();
  // AL does not let a playing source change its buffer, so it is stopped and detached first. The
  // sweep can then delete the old buffer. Setting the same clip again does not upload it twice:
  // the clip parameter keeps it alive through the sweep, and bufferFor() finds the existing entry.
  alSourceStop(v->source);
  alSourcei(v->source, AL_BUFFER, 0);
  v->clip.reset();
  releaseUnusedBuffers();
  if (!clip) return;
  ALuint buffer = bufferFor(clip);
  // After a failed upload the voice stays without a clip, and play() ignores it.
  if (buffer == 0) return;
  alSourcei(v->source, AL_BUFFER, static_cast<ALint>(buffer));
  v->clip = std::move(clip);
}

ALuint OpenALAudioDevice::bufferFor(const std::shared_ptr<const AudioClip>& clip) {
  for (const Buffer& b : buffers_) {
    // The address alone is not enough: a new clip may be allocated where a dead one lay, and would
    // then get the old sound.
    if (b.key == clip.get() && !b.clip.expired()) return b.buffer;
  }
  alGetError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  if (alGetError() == AL_NO_ERROR) {
    const auto& samples = clip->samples();
    alBufferData(buffer, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
                 static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)), clip->sampleRate());
    if (alGetError() == AL_NO_ERROR) {
      // The clip is held weakly, so this table never keeps one alive; AL has its own copy of the
      // samples.
      buffers_.push_back({clip.get(), clip, buffer});
      return buffer;
    }
    alDeleteBuffers(1, &buffer);
  }
  if (log_) log_->errorf("Audio: cannot hand the clip {} to OpenAL", clip->name());
  return 0;
}

// Does not bind the context itself; destroyVoice() and setClip() do so before calling.
void OpenALAudioDevice::releaseUnusedBuffers() {
  // A clip no one holds is attached to no voice (voices hold theirs), so its buffer is free.
  std::erase_if(buffers_, [](Buffer& b) {
    if (!b.clip.expired()) return false;
    alDeleteBuffers(1, &b.buffer);
    return true;
  });
}

void OpenALAudioDevice::setGain(int voice, float linearGain) {
  // Only NaN is turned away, as clamp would pass it through; an infinite gain ends up at kMaxGain
  // or 0.
  if (ALuint s = sourceOf(voice); s && !std::isnan(linearGain)) {
    alSourcef(s, AL_GAIN, std::clamp(linearGain, 0.0f, kMaxGain));
  }
}

void OpenALAudioDevice::setPitch(int voice, float pitch) {
  if (ALuint s = sourceOf(voice); s && std::isfinite(pitch)) alSourcef(s, AL_PITCH, std::max(pitch, 0.0f));
}

void OpenALAudioDevice::setLoop(int voice, bool loop) {
  Voice* v = voices_.find(voice);
  if (!v) return;
  // Kept beside the AL flag because play() needs it to wrap the start offset.
  v->loop = loop;
  bind();
  alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void OpenALAudioDevice::play(int voice, float offsetSeconds) {
  Voice* v = voices_.find(voice);
  if (!v || !v->clip) return;
  bind();
  double offset = startOffset(*v->clip, v->loop, offsetSeconds);
  // Rewound (initial) sources keep an offset for the coming play; playing ones would jump.
  alSourceRewind(v->source);
  // Nothing is left to play: the voice stays rewound and silent, even if it was playing before the
  // call.
  if (offset < 0.0) return;
  alSourcef(v->source, AL_SEC_OFFSET, static_cast<ALfloat>(offset));
  alSourcePlay(v->source);
}

void OpenALAudioDevice::pause(int voice) {
  if (ALuint s = sourceOf(voice)) {
    ALint state = 0;
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) alSourcePause(s);
  }
}

void OpenALAudioDevice::resume(int voice) {
  if (ALuint s = sourceOf(voice)) {
    ALint state = 0;
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    // alSourcePlay() continues only a paused source; it would restart a playing one from the
    // beginning and start a stopped one.
    if (state == AL_PAUSED) alSourcePlay(s);
  }
}

void OpenALAudioDevice::stop(int voice) {
  if (ALuint s = sourceOf(voice)) alSourceStop(s);
}

bool OpenALAudioDevice::isPlaying(int voice) const {
  ALuint s = sourceOf(voice);
  if (!s) return false;
  ALint state = 0;
  alGetSourcei(s, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

void OpenALAudioDevice::advance(double seconds) {
  if (!loopback_ || !(seconds > 0.0) || !std::isfinite(seconds)) return;
  pendingFrames_ += seconds * kLoopbackRate;
  // The tolerance absorbs rounding in sums of frame times: 300 frames of 1/60 s are 5 s exactly.
  auto frames = static_cast<std::uint64_t>(std::floor(pendingFrames_ + 1e-4));
  // The fraction is carried over: at 1/144 s a frame is worth 306.25 samples per channel, so three
  // calls render 306 and the fourth 307. The tolerance can leave this slightly below zero, which
  // the next call evens out.
  pendingFrames_ -= static_cast<double>(frames);
  bind();
  while (frames > 0) {
    auto n = static_cast<int>(std::min<std::uint64_t>(frames, kMixChunkFrames));
    renderSamples_(device_, mixBuffer_.data(), n);
    std::size_t count = static_cast<std::size_t>(n * kLoopbackChannels);
    std::transform(mixBuffer_.begin(), mixBuffer_.begin() + static_cast<std::ptrdiff_t>(count), pcmBuffer_.begin(),
                   toPcm);
    // A failed append drops the capture, but the loop still renders the remaining chunks so that
    // the voices keep moving with game time.
    if (capture_) {
      try {
        capture_->append(std::span<const std::int16_t>(pcmBuffer_.data(), count));
      } catch (const std::exception& e) {
        captureFailed(e);
      }
    }
    frames -= static_cast<std::uint64_t>(n);
    framesRendered_ += static_cast<std::uint64_t>(n);
  }
  if (capture_) {
    try {
      // Once per call, not per chunk, so the header on disk is brought up to date after each
      // advance.
      capture_->flush();
    } catch (const std::exception& e) {
      captureFailed(e);
    }
  }
}

void OpenALAudioDevice::captureFailed(const std::exception& e) {
  // The game goes on without the capture; the file keeps what was flushed before.
  if (log_) log_->errorf("Audio: {}; capture stopped", e.what());
  // The writer closed its file when it failed, so the flush in its destructor does nothing here.
  capture_.reset();
}

// OpenAL Soft has had ALC_SOFT_pause_device since 1.16: the mixer stops and every source stays
// where it is.
void OpenALAudioDevice::pauseOutput() {
  if (pauseDevice_) pauseDevice_(device_);
}

void OpenALAudioDevice::resumeOutput() {
  if (resumeDevice_) resumeDevice_(device_);
}

}  // namespace engine
