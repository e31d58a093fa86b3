// A sound player as a model: the game asks it to play at a volume; the engine's sound list turns
// plays into commands that the host executes.
#pragma once
#include <cstdint>
#include <string>

#include "platform/component.hpp"

namespace hz {

class SoundPlayer final : public ComponentOf<SoundPlayer> {
 public:
  static constexpr const char* kTypeName = "SoundPlayer";
  std::string clip;  // name of a sound that the host synthesizes ("coin", "officeMusic", ...)
  bool loop = false;
  bool playOnAwake = false;

  void Play();
  void Stop() { playing_ = false; }
  float volume() const { return volume_; }
  // Volumes run from 0 to 1; larger values count as 1, negative ones as 0.
  void SetVolume(float v) { volume_ = v < 0 ? 0 : (v > 1 ? 1 : v); }
  int plays() const { return plays_; }
  bool playing() const { return playing_; }
  double lastPlayTime() const { return lastPlay_; }

  void Awake() override {
    if (playOnAwake) Play();
  }
  void Bind(Binder& b) override;

  SoundPlayer() = default;
  // A copy (a template's instance) is a new player: it has heard nothing and has no voice yet.
  SoundPlayer(const SoundPlayer& other);
  SoundPlayer& operator=(const SoundPlayer&) = delete;

  // The sound list's bookkeeping: the looping voice that sounds for this player (0: none), the plays it
  // has turned into commands and the volume it last sent.
  struct Heard {
    std::uint32_t voice = 0;
    int plays = 0;
    float volume = -1;
  };
  Heard heard;

 private:
  float volume_ = 1;
  int plays_ = 0;
  bool playing_ = false;
  double lastPlay_ = -1;
};

}  // namespace hz
