// The game's sound players made audible with SDL2_mixer: effects play once for every new play of their
// player, at its volume; looping players (the music) sound while they play, their volume applied every
// frame. The clips are synthesized when the game starts, the music loops on a thread of their own.
#pragma once
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <SDL_mixer.h>

#include "host/desktop/sound_synth.hpp"

namespace hz {

class Scene;
class SoundPlayer;

class Audio {
 public:
  Audio() = default;
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // False (and silence) when there is no audio device; the game plays on without sound.
  bool Open(std::string& error);
  // Follows the scene's sound players; call once a frame.
  void Sync(Scene* scene);
  // Silences every channel, music included, without touching the players' volumes.
  void SetMuted(bool muted);
  void Close();
  bool open() const { return open_; }
  size_t clipBytes() const;

 private:
  struct PlayerState {
    int plays = 0;
    int channel = -1;  // a looping player's channel while it sounds
  };
  Mix_Chunk* Chunk(const std::string& clip);
  void AdoptMusic();
  void Rescan(Scene* scene);

  bool open_ = false;
  bool muted_ = false;
  std::vector<SynthClip> clips_;
  std::map<std::string, Mix_Chunk*> chunks_;
  std::thread musicThread_;
  std::vector<SynthClip> music_;
  std::atomic<bool> musicReady_{false};
  bool musicAdopted_ = false;
  Scene* scene_ = nullptr;
  size_t objectCount_ = 0;
  std::vector<SoundPlayer*> players_;
  std::unordered_map<SoundPlayer*, PlayerState> states_;
  std::vector<bool> loopChannelBusy_;
  std::vector<std::string> warned_;
};

}  // namespace hz
