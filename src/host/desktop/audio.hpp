// The engine's sound list made audible through SDL's own audio device and the window's Mixer: one-shots
// play on any free channel at their volume, looping voices (the music) on channels kept for them until
// their Stop. The clips are
// synthesized when the game starts, the music loops on a thread of their own; a loop that starts before
// its clip is ready sounds as soon as it is.
#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>

#include "host/common/sound_synth.hpp"
#include "host/desktop/mixer.hpp"

namespace hz {

struct SoundList;

class Audio {
 public:
  Audio();
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // False (and silence) when there is no audio device; the game plays on without sound.
  bool Open(std::string& error);
  // Executes the frame's sound list; call once a frame.
  void Play(const SoundList& list);
  // Silences every channel, music included, without touching the voices' volumes.
  void SetMuted(bool muted);
  void Close();
  bool open() const { return open_; }
  size_t clipBytes() const;

 private:
  struct Voice {
    std::uint32_t voice = 0;
    std::string clip;
    float volume = 1;
    int channel = -1;  // -1 while it waits for its clip or a free loop channel
  };
  const SynthClip* Clip(const std::string& clip);
  static void Fill(void* self, Uint8* stream, int bytes);
  void AdoptMusic();
  void StartLoop(Voice& voice);
  void StopLoop(std::uint32_t voice);
  void StopAll();

  bool open_ = false;
  std::vector<SynthClip> clips_;
  std::map<std::string, const SynthClip*> byName_;
  SDL_AudioDeviceID device_ = 0;
  Mixer mixer_;
  std::thread musicThread_;
  std::vector<SynthClip> music_;
  std::atomic<bool> musicReady_{false};
  bool musicAdopted_ = false;
  std::vector<Voice> loops_;  // the looping voices that sound or wait to
  std::vector<bool> loopChannelBusy_;
  std::vector<std::string> warned_;
};

}  // namespace hz
