// Sound commands to SDL_mixer channels.
#include "host/desktop/audio.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/sound_list.hpp"

namespace hz {
namespace {

// Turns each frame's list of sound commands into SDL_mixer calls. Open makes the effects at once
// and starts a thread for the music; Play takes in the finished music, runs the commands in order,
// then retries loops that still wait. A sounding loop holds one reserved channel, marked in
// loopChannelBusy_, while one-shots are not tracked. The chunks point into the samples of clips_
// and music_, so those must stay unchanged until Close.
constexpr int kLoopChannels = 4;  // reserved for looping players
constexpr int kChannels = 28;

// Values outside 0 to 1 are clamped, then scaled to the mixer's 0 to 128: 0.3 gives 38.4 and so
// 38, 1.5 gives 128.
int MixVolume(float v) {
  return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

Audio::~Audio() {
  Close();
}

bool Audio::Open(std::string& error) {
  if (Mix_OpenAudio(kSampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
    error = Mix_GetError();
    return false;
  }
  Mix_AllocateChannels(kChannels);
  // Takes channels 0 to 3 out of the mixer's own choice, so a one-shot played on channel -1 cannot
  // land on a loop's channel.
  Mix_ReserveChannels(kLoopChannels);
  loopChannelBusy_.assign(kLoopChannels, false);
  open_ = true;
  clips_ = SynthesizeEffects();
  for (auto& clip : clips_)
    chunks_[clip.name] = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(clip.samples.data()),
                                           static_cast<Uint32>(clip.samples.size() * sizeof(std::int16_t)));
  // The loops take longer to make; the first frames do not wait for them.
  musicThread_ = std::thread([this] {
    music_ = SynthesizeMusic();
    musicReady_ = true;
  });
  return true;
}

void Audio::AdoptMusic() {
  // The flag is set after music_ is filled, so once it reads true the thread no longer touches
  // music_ and the join hardly waits.
  if (musicAdopted_ || !musicReady_) return;
  musicThread_.join();
  for (auto& clip : music_)
    chunks_[clip.name] = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(clip.samples.data()),
                                           static_cast<Uint32>(clip.samples.size() * sizeof(std::int16_t)));
  musicAdopted_ = true;
}

Mix_Chunk* Audio::Chunk(const std::string& clip) {
  auto it = chunks_.find(clip);
  if (it != chunks_.end()) return it->second;
  bool musicPending = !musicAdopted_ && (clip == "officeMusic" || clip == "danceMusic");
  // Waiting loops ask again each frame, so a missing clip is remembered and logged once.
  if (!musicPending && std::find(warned_.begin(), warned_.end(), clip) == warned_.end()) {
    warned_.push_back(clip);
    SDL_LogWarn(SDL_LOG_CATEGORY_AUDIO, "hazine: no sound is made for the clip '%s'", clip.c_str());
  }
  return nullptr;
}

void Audio::StartLoop(Voice& voice) {
  Mix_Chunk* chunk = Chunk(voice.clip);
  auto free = std::find(loopChannelBusy_.begin(), loopChannelBusy_.end(), false);
  if (!chunk || free == loopChannelBusy_.end()) return;
  int channel = static_cast<int>(free - loopChannelBusy_.begin());
  // Set before playing, or the loop would begin at the volume the channel's last user left.
  Mix_Volume(channel, MixVolume(voice.volume));
  if (Mix_PlayChannel(channel, chunk, -1) < 0) return;
  *free = true;
  voice.channel = channel;
}

void Audio::StopLoop(std::uint32_t voice) {
  auto it = std::find_if(loops_.begin(), loops_.end(), [voice](const Voice& v) { return v.voice == voice; });
  if (it == loops_.end()) return;
  if (it->channel >= 0) {
    Mix_HaltChannel(it->channel);
    loopChannelBusy_[static_cast<size_t>(it->channel)] = false;
  }
  loops_.erase(it);
}

void Audio::StopAll() {
  Mix_HaltChannel(-1);
  loops_.clear();
  loopChannelBusy_.assign(kLoopChannels, false);
}

void Audio::Play(const SoundList& list) {
  if (!open_) return;
  AdoptMusic();
  SetMuted(list.muted);
  for (const SoundCommand& c : list.commands) {
    switch (c.op) {
      case SoundOp::Start:
        if (c.loop) {
          loops_.push_back({c.voice, c.clip, c.volume, -1});
          StartLoop(loops_.back());
        } else if (Mix_Chunk* chunk = Chunk(c.clip)) {
          // With 24 one-shots already sounding this gives -1 and the new one is dropped; the
          // volume has to follow, as the channel is not known earlier.
          int channel = Mix_PlayChannel(-1, chunk, 0);
          if (channel >= 0) Mix_Volume(channel, MixVolume(c.volume));
        }
        break;
      case SoundOp::Volume:
        for (Voice& v : loops_)
          if (v.voice == c.voice) {
            v.volume = c.volume;
            if (v.channel >= 0) Mix_Volume(v.channel, MixVolume(v.volume));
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
  if (!open_ || muted == muted_) return;
  muted_ = muted;
  Mix_MasterVolume(muted ? 0 : MIX_MAX_VOLUME);
}

void Audio::Close() {
  // Comes before the open_ check and the freeing: destroying a thread that is still joinable would
  // end the program.
  if (musicThread_.joinable()) musicThread_.join();
  if (!open_) return;
  Mix_HaltChannel(-1);
  for (auto& [name, chunk] : chunks_) Mix_FreeChunk(chunk);
  chunks_.clear();
  Mix_CloseAudio();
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
