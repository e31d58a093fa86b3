// Sound commands to WebAudio voices at the page.
#include "host/web/web_audio.hpp"

#include <emscripten.h>

#include <vector>

#include "host/common/sound_synth.hpp"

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
EM_JS(void, hz_js_stop_all, (), { hazineWeb.audioStopAll(); });
EM_JS(void, hz_js_mute, (int muted), { hazineWeb.audioMute(muted); });

// The clips may be temporaries: hz_js_clip slices its own copy of the samples out of the wasm heap
// before it returns, so nothing at the page points into them afterwards.
void Hand(const std::vector<SynthClip>& clips) {
  for (const SynthClip& clip : clips)
    hz_js_clip(clip.name.c_str(), clip.samples.data(), static_cast<int>(clip.frames()), kSampleRate);
}

}  // namespace

void WebAudio::Open() {
  Hand(SynthesizeEffects());
}

// Later calls return at once, so the page may report every touch without the music being made
// again.
void WebAudio::MakeMusic() {
  if (musicMade_) return;
  musicMade_ = true;
  Hand(SynthesizeMusic());
}

void WebAudio::Play(const SoundList& list) {
  // The mute state goes out before the commands, so a clip started in the same frame already falls
  // under it. It is sent only on a change; an unmuted first list sends nothing.
  if (list.muted != muted_) {
    muted_ = list.muted;
    hz_js_mute(muted_ ? 1 : 0);
  }
  for (const SoundCommand& c : list.commands) {
    switch (c.op) {
      case SoundOp::Start:
        // A looping clip passes its voice number, by which Volume and Stop address it later. A
        // one-off passes 0 in place of its own number.
        hz_js_play(c.clip.c_str(), c.volume, c.loop ? static_cast<int>(c.voice) : 0);
        break;
      case SoundOp::Volume:
        hz_js_voice_volume(static_cast<int>(c.voice), c.volume);
        break;
      case SoundOp::Stop:
        hz_js_voice_stop(static_cast<int>(c.voice));
        break;
      case SoundOp::StopAll:
        hz_js_stop_all();
        break;
    }
  }
}

}  // namespace hz
