// The sound list: new plays, loops that start, change volume and stop.
#include "platform/sound_list.hpp"

#include <algorithm>

#include "platform/scene.hpp"
#include "platform/scene_object.hpp"
#include "platform/sound_player.hpp"

namespace hz {

void SoundListBuilder::Build(const Scene* scene, std::uint64_t sceneLoads, SoundList& out) {
  out.commands.clear();
  if (sceneLoads != sceneLoads_) {
    // The players of the old scene are gone with it; so are their sounds.
    sceneLoads_ = sceneLoads;
    if (!voices_.empty() || nextVoice_ > 1) out.commands.push_back({SoundOp::StopAll, 0, {}, 1, false});
    voices_.clear();
  }
  seen_.clear();
  if (scene) {
    for (Component* c : scene->soundPlayers()) {
      auto* player = static_cast<SoundPlayer*>(c);
      SoundPlayer::Heard& heard = player->heard;
      bool shown =
          player->enabled && !player->gameObject->destroyed() && player->gameObject->ActiveInHierarchy();
      if (player->loop) {
        // A loop sounds while it plays and its object is shown; hidden, it stops, and starts anew when
        // shown again.
        bool wanted = shown && player->playing();
        if (wanted && heard.voice == 0) {
          heard.voice = nextVoice_++;
          heard.volume = player->volume();
          out.commands.push_back({SoundOp::Start, heard.voice, player->clip, heard.volume, true});
        } else if (!wanted && heard.voice != 0) {
          heard.voice = 0;  // its Stop follows below, with those of the players that left
        } else if (heard.voice != 0 && player->volume() != heard.volume) {
          heard.volume = player->volume();
          out.commands.push_back({SoundOp::Volume, heard.voice, {}, heard.volume, false});
        }
        if (heard.voice != 0) seen_.push_back(heard.voice);
      } else if (player->plays() != heard.plays) {
        // However often it was played this frame, a one-shot sounds once.
        if (player->plays() > heard.plays && shown)
          out.commands.push_back({SoundOp::Start, nextVoice_++, player->clip, player->volume(), false});
        heard.plays = player->plays();
      }
    }
  }
  // Voices that sounded and are no longer wanted stop: their players stopped, were hidden or left the
  // scene with their object.
  std::sort(seen_.begin(), seen_.end());
  for (std::uint32_t voice : voices_)
    if (!std::binary_search(seen_.begin(), seen_.end(), voice))
      out.commands.push_back({SoundOp::Stop, voice, {}, 1, false});
  voices_.swap(seen_);
}

}  // namespace hz
