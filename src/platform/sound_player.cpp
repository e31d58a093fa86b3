// Sound players count their plays; the engine's sound list turns new plays into commands.
#include "platform/sound_player.hpp"

#include "platform/engine.hpp"

namespace hz {

// Keeps a player's play count, playing flag and volume, and exposes them by name through Bind.
// Play only raises the count; the sound list compares it with heard.plays to notice new plays.
SoundPlayer::SoundPlayer(const SoundPlayer& other)
    : ComponentOf<SoundPlayer>(other),
      clip(other.clip),
      loop(other.loop),
      playOnAwake(other.playOnAwake),
      volume_(other.volume_),
      plays_(other.plays_),
      playing_(other.playing_),
      lastPlay_(other.lastPlay_) {
  // The copied count is taken as heard; otherwise a one-shot copied after 3 plays would sound
  // without being played.
  heard.plays = plays_;
}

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
        // Unreadable text leaves the volume unchanged; SetVolume clamps the rest, so 2.5 is stored
        // as 1.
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
