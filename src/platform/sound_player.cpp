// Sound players count their plays; the host listens for new plays and makes the sound.
#include "platform/sound_player.hpp"

#include "platform/engine.hpp"

namespace hz {

void SoundPlayer::Play() {
  ++plays_;
  playing_ = true;
  lastPlay_ = gameObject ? engine().time.unscaledTime : 0;
}

void SoundPlayer::Bind(Binder& b) {
  b.Field("clip", &clip);
  b.Field("loop", &loop);
  b.Field("playOnAwake", &playOnAwake);
  b.Property(
      "volume", this, [](const SoundPlayer& self) { return InspectValue::Float(self.volume_); },
      [](SoundPlayer& self, std::string_view text) {
        float v = 0;
        if (!ParseArg(text, v)) return false;
        self.SetVolume(v);
        return true;
      });
  b.Property("plays", this, [](const SoundPlayer& self) { return InspectValue::Int(self.plays_); });
  b.Property("playing", this, [](const SoundPlayer& self) { return InspectValue::Bool(self.playing_); });
  b.OpFn("Play", this, 0, [](SoundPlayer& self, const std::vector<std::string>&, std::string&) {
    self.Play();
    return true;
  });
}

}  // namespace hz
