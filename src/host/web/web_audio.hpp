// The engine's sound list made audible with WebAudio: a started clip plays once or loops as its voice,
// at the volume the list gives, until the list stops it. The clips are the desktop's, made in code;
// browsers allow sound only after the player's first touch.
#pragma once
#include "platform/sound_list.hpp"

namespace hz {

class WebAudio {
 public:
  // Hands the effects to the page (it makes them into sound once it may play).
  void Open();
  // The music takes longer to make; it is made on the first touch, when sound may start anyway.
  void MakeMusic();
  // Executes one frame's sound commands.
  void Play(const SoundList& list);

 private:
  bool musicMade_ = false;
  bool muted_ = false;
};

}  // namespace hz
