// A sound player as a model: the game asks it to play at a volume; the host turns plays into sound.
#pragma once
#include <string>

#include "platform/component.hpp"

namespace hz {

class SoundPlayer : public ComponentOf<SoundPlayer> {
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

 private:
  float volume_ = 1;
  int plays_ = 0;
  bool playing_ = false;
  double lastPlay_ = -1;
};

}  // namespace hz
