// Animation controller: named states (clips that move, scale, turn or fade the object and its
// children over time), bool parameters and triggers that switch states, and the last state played.
// The engine runs the clips, so what a hit test sees always follows what the player sees.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/component.hpp"

namespace hz {

struct AnimKey {
  float time = 0;
  float value = 0;
};

enum class AnimProperty { Unknown, X, Y, Scale, ScaleX, ScaleY, Rotation, Alpha, Active };
enum class AnimEase { Linear, EaseIn, EaseOut, EaseInOut, Back };

struct AnimTrack {
  std::string target;           // child path below the animator's object; empty for the object itself
  std::string property;         // "x", "y", "scale", "scaleX", "scaleY", "rotation", "alpha", "active"
  std::string ease = "linear";  // "linear", "easeIn", "easeOut", "easeInOut", "back"
  std::vector<AnimKey> keys;
  // A motion only for looks (a walker's bob): it holds its first key while the player asks for less
  // motion, whatever the clip's time.
  bool decorative = false;
  // The two names as read once from the scene data, so a frame compares no texts.
  AnimProperty propertyKind = AnimProperty::Unknown;
  AnimEase easeKind = AnimEase::Linear;
  size_t index = 0;  // the track's place among all tracks of its animator's states
};

// What an animator keeps of each track for its own objects: the target found below the animator's
// object, kept until objects are made, destroyed or given another parent (a walk cycle looks up its
// frames on every frame otherwise), and where an alpha track writes (a canvas group's, a renderer's or
// a widget's alpha), kept while the target and its components stay the same (components are only ever
// added, so their number tells), whatever else the scene makes or destroys meanwhile.
struct AnimTrackCache {
  struct Found {
    const SceneObject* from = nullptr;
    SceneObject* target = nullptr;
    std::uint64_t structure = 0, parents = 0;
  } found;
  struct Faded {
    const SceneObject* object = nullptr;
    std::uint64_t order =
        0;  // the object's place in the scene's order: another object at its address has another
    size_t parts = 0;
    float* alpha = nullptr;
  } faded;
};

struct AnimClip {
  std::string name;
  float length = 0;
  bool loop = false;
  std::string next;  // state that follows when a clip that does not loop has ended
  std::vector<AnimTrack> tracks;
};

struct AnimTransition {
  std::string param;  // a bool parameter with the value below, or
  bool value = true;
  std::string trigger;  // a trigger, consumed when it switches
  std::string to;
};

// An animator's states and transitions as the scene data gives them: read once, never changed after,
// and shared by a template's copies (10,000 eggs play one clip).
struct AnimStates {
  std::vector<AnimClip> clips;
  std::vector<AnimTransition> transitions;
  size_t tracks = 0;  // over all clips
};

// What only some animators keep: bool parameters, triggers waiting, and what the tracks found of their
// parts. Made when first needed, so a lying egg's animator, which plays one clip on itself, keeps none.
struct AnimatorKept {
  std::vector<std::pair<std::string, bool>> bools;  // by name: an animator has a handful
  std::vector<std::string> triggers;
  std::vector<AnimTrackCache> caches;  // by AnimTrack::index, made when a clip first plays
};

// A part made when first needed; a copy of its holder gets a copy of its own.
template <class T>
class OnDemand {
 public:
  OnDemand() = default;
  OnDemand(const OnDemand& other) : part_(other.part_ ? std::make_unique<T>(*other.part_) : nullptr) {}
  OnDemand& operator=(const OnDemand& other) {
    part_ = other.part_ ? std::make_unique<T>(*other.part_) : nullptr;
    return *this;
  }
  OnDemand(OnDemand&&) noexcept = default;
  OnDemand& operator=(OnDemand&&) noexcept = default;
  T* get() const { return part_.get(); }
  T& make() {
    if (!part_) part_ = std::make_unique<T>();
    return *part_;
  }

 private:
  std::unique_ptr<T> part_;
};

class Animator final : public ComponentOf<Animator> {
 public:
  static constexpr const char* kTypeName = "Animator";

  void Play(const std::string& state);
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  void SetTrigger(const std::string& name);
  const std::string& state() const { return state_; }
  float stateTime() const { return time_; }
  // False once a clip that does not loop has ended with no state to follow.
  bool playing() const { return playing_; }
  // Scene bookkeeping: whether the scene's list of playing animators holds this one.
  bool inAnimationList = false;
  bool HasState(const std::string& name) const;
  // The states as read from the scene data; a template's copies share its own.
  const AnimStates* states() const { return states_.get(); }
  // Whether it keeps bool parameters, triggers or found parts (only once it has any).
  bool keepsMore() const { return kept_.get() != nullptr; }

  // Advances the current clip by the frame's scaled time and applies it; the engine calls it.
  void Advance(float deltaTime);

  void Awake() override;
  void Bind(Binder& b) override;
  bool Configure(const nlohmann::json& entry, std::string& error) override;
  bool UsesKey(std::string_view key) const override {
    return key == "states" || key == "transitions" || key == "params";
  }

 private:
  const AnimClip* Clip(const std::string& name) const;
  void Apply(const AnimClip& clip, float time);
  SceneObject* TargetOf(const AnimTrack& track) const;
  AnimTrackCache& CacheOf(const AnimTrack& track) const;
  void CheckTransitions();

  std::shared_ptr<const AnimStates> states_;  // none until the scene data gives some
  mutable OnDemand<AnimatorKept> kept_;
  std::string defaultState_;
  bool* BoolNamed(const std::string& name);
  const bool* BoolNamed(const std::string& name) const;
  std::string state_;
  float time_ = 0;
  bool playing_ = false;
};

}  // namespace hz
