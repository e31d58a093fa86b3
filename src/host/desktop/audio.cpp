// Sound players to SDL_mixer channels.
#include "host/desktop/audio.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/scene.hpp"
#include "platform/scene_object.hpp"
#include "platform/sound_player.hpp"

namespace hz {
namespace {

constexpr int kLoopChannels = 4;  // reserved for looping players
constexpr int kChannels = 28;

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
  if (!musicPending && std::find(warned_.begin(), warned_.end(), clip) == warned_.end()) {
    warned_.push_back(clip);
    SDL_LogWarn(SDL_LOG_CATEGORY_AUDIO, "hazine: no sound is made for the clip '%s'", clip.c_str());
  }
  return nullptr;
}

void Audio::Rescan(Scene* scene) {
  if (scene != scene_) {
    Mix_HaltChannel(-1);
    states_.clear();
    loopChannelBusy_.assign(kLoopChannels, false);
  }
  scene_ = scene;
  objectCount_ = scene ? scene->ObjectCount() : 0;
  players_.clear();
  if (!scene) return;
  std::unordered_map<SoundPlayer*, PlayerState> kept;
  for (SceneObject* o : scene->objects())
    for (const auto& c : o->components())
      if (auto* player = dynamic_cast<SoundPlayer*>(c.get())) {
        players_.push_back(player);
        if (auto it = states_.find(player); it != states_.end()) kept.emplace(player, it->second);
      }
  // A looping player that left the scene stops.
  for (auto& [player, state] : states_)
    if (state.channel >= 0 && !kept.count(player)) {
      Mix_HaltChannel(state.channel);
      loopChannelBusy_[static_cast<size_t>(state.channel)] = false;
    }
  states_ = std::move(kept);
}

void Audio::Sync(Scene* scene) {
  if (!open_) return;
  AdoptMusic();
  if (scene != scene_ || (scene && scene->ObjectCount() != objectCount_)) Rescan(scene);
  for (SoundPlayer* player : players_) {
    PlayerState& state = states_[player];
    bool shown = player->enabled && !player->gameObject->destroyed && player->gameObject->ActiveInHierarchy();
    if (player->loop) {
      bool wanted = shown && player->playing();
      if (wanted && state.channel < 0) {
        Mix_Chunk* chunk = Chunk(player->clip);
        auto free = std::find(loopChannelBusy_.begin(), loopChannelBusy_.end(), false);
        if (chunk && free != loopChannelBusy_.end()) {
          int channel = static_cast<int>(free - loopChannelBusy_.begin());
          Mix_Volume(channel, MixVolume(player->volume()));
          if (Mix_PlayChannel(channel, chunk, -1) >= 0) {
            *free = true;
            state.channel = channel;
          }
        }
      } else if (!wanted && state.channel >= 0) {
        Mix_HaltChannel(state.channel);
        loopChannelBusy_[static_cast<size_t>(state.channel)] = false;
        state.channel = -1;
      }
      if (state.channel >= 0) Mix_Volume(state.channel, MixVolume(player->volume()));
    } else if (player->plays() != state.plays) {
      if (player->plays() > state.plays && shown) {
        if (Mix_Chunk* chunk = Chunk(player->clip)) {
          int channel = Mix_PlayChannel(-1, chunk, 0);
          if (channel >= 0) Mix_Volume(channel, MixVolume(player->volume()));
        }
      }
      state.plays = player->plays();
    }
  }
}

void Audio::SetMuted(bool muted) {
  if (!open_ || muted == muted_) return;
  muted_ = muted;
  Mix_MasterVolume(muted ? 0 : MIX_MAX_VOLUME);
}

void Audio::Close() {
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
  if (musicReady_)
    for (const auto& c : music_) n += c.samples.size() * sizeof(std::int16_t);
  return n;
}

}  // namespace hz
