// Sound commands to the channels of the window's mixer, which SDL's audio device plays.
#include "host/desktop/audio.hpp"

#include <algorithm>

#include "platform/sound_list.hpp"

namespace hz {
namespace {

constexpr int kLoopChannels = 4;  // kept for looping players
constexpr int kChannels = 28;

// The device's lock, held while the game thread changes the channels that its callback reads.
class DeviceLock {
 public:
  explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) { SDL_LockAudioDevice(device_); }
  ~DeviceLock() { SDL_UnlockAudioDevice(device_); }
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;

 private:
  SDL_AudioDeviceID device_;
};

}  // namespace

Audio::Audio() : mixer_(kChannels, kLoopChannels) {}

Audio::~Audio() {
  Close();
}

void Audio::Fill(void* self, Uint8* stream, int bytes) {
  static_cast<Audio*>(self)->mixer_.Mix(reinterpret_cast<std::int16_t*>(stream),
                                        static_cast<std::size_t>(bytes) / (2 * sizeof(std::int16_t)));
}

bool Audio::Open(std::string& error) {
  // The clips' own format: SDL converts it for a device that wants another.
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &Audio::Fill;
  want.userdata = this;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device_ == 0) {
    error = SDL_GetError();
    return false;
  }
  loopChannelBusy_.assign(kLoopChannels, false);
  open_ = true;
  clips_ = SynthesizeEffects();
  for (const auto& clip : clips_) byName_[clip.name] = &clip;
  // The loops take longer to make; the first frames do not wait for them.
  musicThread_ = std::thread([this] {
    music_ = SynthesizeMusic();
    musicReady_ = true;
  });
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void Audio::AdoptMusic() {
  if (musicAdopted_ || !musicReady_) return;
  musicThread_.join();
  for (const auto& clip : music_) byName_[clip.name] = &clip;
  musicAdopted_ = true;
}

const SynthClip* Audio::Clip(const std::string& clip) {
  auto it = byName_.find(clip);
  if (it != byName_.end()) return it->second;
  bool musicPending = !musicAdopted_ && (clip == "officeMusic" || clip == "danceMusic");
  if (!musicPending && std::find(warned_.begin(), warned_.end(), clip) == warned_.end()) {
    warned_.push_back(clip);
    SDL_LogWarn(SDL_LOG_CATEGORY_AUDIO, "hazine: no sound is made for the clip '%s'", clip.c_str());
  }
  return nullptr;
}

void Audio::StartLoop(Voice& voice) {
  const SynthClip* clip = Clip(voice.clip);
  auto free = std::find(loopChannelBusy_.begin(), loopChannelBusy_.end(), false);
  if (!clip || free == loopChannelBusy_.end()) return;
  int channel = static_cast<int>(free - loopChannelBusy_.begin());
  mixer_.PlayLoop(channel, *clip, voice.volume);
  *free = true;
  voice.channel = channel;
}

void Audio::StopLoop(std::uint32_t voice) {
  auto it = std::find_if(loops_.begin(), loops_.end(), [voice](const Voice& v) { return v.voice == voice; });
  if (it == loops_.end()) return;
  if (it->channel >= 0) {
    mixer_.Halt(it->channel);
    loopChannelBusy_[static_cast<size_t>(it->channel)] = false;
  }
  loops_.erase(it);
}

void Audio::StopAll() {
  mixer_.HaltAll();
  loops_.clear();
  loopChannelBusy_.assign(kLoopChannels, false);
}

void Audio::Play(const SoundList& list) {
  if (!open_) return;
  AdoptMusic();
  DeviceLock lock(device_);
  mixer_.SetMuted(list.muted);
  for (const SoundCommand& c : list.commands) {
    switch (c.op) {
      case SoundOp::Start:
        if (c.loop) {
          loops_.push_back({c.voice, c.clip, c.volume, -1});
          StartLoop(loops_.back());
        } else if (const SynthClip* clip = Clip(c.clip)) {
          mixer_.PlayOnce(*clip, c.volume);
        }
        break;
      case SoundOp::Volume:
        for (Voice& v : loops_)
          if (v.voice == c.voice) {
            v.volume = c.volume;
            if (v.channel >= 0) mixer_.SetVolume(v.channel, v.volume);
          }
        break;
      case SoundOp::Stop:
        StopLoop(c.voice);
        break;
      case SoundOp::StopAll:
        StopAll();
        break;
    }
  }
  // A loop whose clip was still being made, or that found every loop channel taken, tries again.
  for (Voice& v : loops_)
    if (v.channel < 0) StartLoop(v);
}

void Audio::SetMuted(bool muted) {
  if (!open_) return;
  DeviceLock lock(device_);
  mixer_.SetMuted(muted);
}

void Audio::Close() {
  if (musicThread_.joinable()) musicThread_.join();
  if (!open_) return;
  // Closing the device waits for its callback; no channel points at a clip after it.
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  mixer_.HaltAll();
  byName_.clear();
  open_ = false;
}

size_t Audio::clipBytes() const {
  size_t n = 0;
  for (const auto& c : clips_) n += c.samples.size() * sizeof(std::int16_t);
  // Until the flag is set the thread may still be writing music_.
  if (musicReady_)
    for (const auto& c : music_) n += c.samples.size() * sizeof(std::int16_t);
  return n;
}

}  // namespace hz
