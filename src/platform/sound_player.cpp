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
      "volume", [this] { return InspectValue::Float(volume_); },
      [this](std::string_view text) {
        float v = 0;
        if (!ParseArg(text, v)) return false;
        SetVolume(v);
        return true;
      });
  b.Property("plays", [this] { return InspectValue::Int(plays_); });
  b.Property("playing", [this] { return InspectValue::Bool(playing_); });
  b.OpFn("Play", 0, [this](const std::vector<std::string>&, std::string&) {
    Play();
    return true;
  });
}

}  // namespace hz
