// Sound players to WebAudio voices at the page.
#include "host/web/web_audio.hpp"

#include <emscripten.h>

#include <algorithm>
#include <unordered_set>

#include "host/common/sound_synth.hpp"
#include "platform/scene.hpp"
#include "platform/scene_object.hpp"
#include "platform/sound_player.hpp"

namespace hz {
namespace {

// A clip as interleaved 16-bit stereo samples at kSampleRate.
EM_JS(void, hz_js_clip, (const char* name, const short* samples, int frames, int rate), {
  hazineWeb.audioClip(UTF8ToString(name), HEAP16.slice(samples >> 1, (samples >> 1) + frames * 2), rate);
});
// voice 0: a one-off effect; else a looping voice that goes on until stopped.
EM_JS(void, hz_js_play, (const char* name, double volume, int voice),
      { hazineWeb.audioPlay(UTF8ToString(name), volume, voice); });
EM_JS(void, hz_js_voice_volume, (int voice, double volume), { hazineWeb.audioVolume(voice, volume); });
EM_JS(void, hz_js_voice_stop, (int voice), { hazineWeb.audioStop(voice); });
EM_JS(void, hz_js_mute, (int muted), { hazineWeb.audioMute(muted); });

void Hand(const std::vector<SynthClip>& clips) {
  for (const SynthClip& clip : clips)
    hz_js_clip(clip.name.c_str(), clip.samples.data(), static_cast<int>(clip.frames()), kSampleRate);
}

}  // namespace

void WebAudio::Open() {
  Hand(SynthesizeEffects());
}

void WebAudio::MakeMusic() {
  if (musicMade_) return;
  musicMade_ = true;
  Hand(SynthesizeMusic());
}

void WebAudio::SetMuted(bool muted) {
  if (muted == muted_) return;
  muted_ = muted;
  hz_js_mute(muted ? 1 : 0);
}

void WebAudio::Sync(Scene* scene) {
  if (scene != scene_) {
    for (auto& [player, state] : states_)
      if (state.voice > 0) hz_js_voice_stop(state.voice);
    states_.clear();
    scene_ = scene;
  }
  if (!scene) return;
  std::unordered_set<const SoundPlayer*> seen;
  for (Component* c : scene->soundPlayers()) {
    auto* player = static_cast<SoundPlayer*>(c);
    seen.insert(player);
    PlayerState& state = states_[player];
    bool shown = player->enabled && !player->gameObject->destroyed && player->gameObject->ActiveInHierarchy();
    if (player->loop) {
      bool wanted = shown && player->playing();
      if (wanted && state.voice < 0) {
        state.voice = nextVoice_++;
        hz_js_play(player->clip.c_str(), player->volume(), state.voice);
      } else if (!wanted && state.voice > 0) {
        hz_js_voice_stop(state.voice);
        state.voice = -1;
      }
      if (state.voice > 0) hz_js_voice_volume(state.voice, player->volume());
    } else if (player->plays() != state.plays) {
      if (player->plays() > state.plays && shown) hz_js_play(player->clip.c_str(), player->volume(), 0);
      state.plays = player->plays();
    }
  }
  // A looping player that left the scene stops.
  for (auto it = states_.begin(); it != states_.end();) {
    if (seen.count(it->first)) {
      ++it;
      continue;
    }
    if (it->second.voice > 0) hz_js_voice_stop(it->second.voice);
    it = states_.erase(it);
  }
}

}  // namespace hz
