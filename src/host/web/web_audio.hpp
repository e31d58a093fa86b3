// The game's sound players made audible with WebAudio: every new play of an effect starts its clip at
// the player's volume; a looping player (the music) sounds while it plays, its volume followed. The
// clips are the desktop's, made in code; browsers allow sound only after the player's first touch.
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

namespace hz {

class Scene;
class SoundPlayer;

class WebAudio {
 public:
  // Hands the effects to the page (it makes them into sound once it may play).
  void Open();
  // The music takes longer to make; it is made on the first touch, when sound may start anyway.
  void MakeMusic();
  // Follows the scene's sound players; call once a frame.
  void Sync(Scene* scene);
  // The player's mute: every sound silent while it is set.
  void SetMuted(bool muted);

 private:
  struct PlayerState {
    int plays = 0;
    int voice = -1;  // a looping player's voice at the page while it sounds
  };
  Scene* scene_ = nullptr;
  bool musicMade_ = false;
  bool muted_ = false;
  int nextVoice_ = 1;
  std::unordered_map<const SoundPlayer*, PlayerState> states_;
};

}  // namespace hz
