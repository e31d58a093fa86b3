// A frame's sounds as a list of commands, made by the engine from the scene's sound players, beside the
// draw list: which clips start (once, or looping as a voice), which voices change volume and which
// stop. A host only executes the list; it never looks at the scene, so no host can reach a player that
// is gone. The commands are plain values:
//   Start    clip, volume, loop, voice: play the clip once (loop false) or keep it looping as the voice
//   Volume   voice, volume: a looping voice's new volume
//   Stop     voice: a looping voice ends
//   StopAll  another scene was loaded: every sound of the old one ends, one-shots included
// While `muted` is set the host keeps following the commands but lets nothing be heard.
// Volumes run from 0 to 1. A voice number names one looping sound from its Start to its Stop and is
// never used again; one-shots get numbers too, so a host may follow them, but they are never stopped.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace hz {

class Scene;

enum class SoundOp : std::uint8_t { Start, Volume, Stop, StopAll };

struct SoundCommand {
  SoundOp op = SoundOp::Start;
  std::uint32_t voice = 0;
  std::string clip;   // Start: a sound the host makes ("coin", "officeMusic", ...)
  float volume = 1;   // Start, Volume
  bool loop = false;  // Start
  friend bool operator==(const SoundCommand&, const SoundCommand&) = default;
};

struct SoundList {
  std::vector<SoundCommand> commands;
  bool muted = false;  // the player silenced every sound: the commands still count, nothing is heard
};

// Follows the scene's sound players from frame to frame. The state it needs of a player (its voice, the
// plays it has heard, the volume it last sent) lives in the player itself; of the voices it keeps only
// their numbers, so a player that left the scene is noticed by its voice missing, never by a pointer.
class SoundListBuilder {
 public:
  // The commands of this frame: called once a frame before destruction, so a player destroyed at the
  // end of the frame is still heard. sceneLoads counts scene loads (a new scene stops everything).
  void Build(const Scene* scene, std::uint64_t sceneLoads, SoundList& out);

 private:
  std::uint32_t nextVoice_ = 1;
  std::uint64_t sceneLoads_ = 0;
  std::vector<std::uint32_t> voices_, seen_;  // looping voices that sound, sorted
};

}  // namespace hz
