// Runs animation clips on the animator's object and its children.
#include "platform/animator.hpp"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/canvas_group.hpp"
#include "platform/engine.hpp"
#include "platform/label.hpp"
#include "platform/renderer.hpp"
#include "platform/scene.hpp"
#include "platform/scene_object.hpp"

namespace hz {
namespace {

// Turns scene data into animation clips and plays them. Configure parses states, transitions and
// parameters into an AnimStates block, Play picks a state and shows its start at once, and Advance
// moves the time on. Both Play and Advance end in Apply, which finds each track's target, samples
// its keys and writes the value to the object. SetBool and SetTrigger store their input and then
// run CheckTransitions, which may call Play. Lookups per track are kept in a cache list indexed by
// AnimTrack::index, so that list has to match states_, and Configure empties it when it replaces
// them.
float Ease(AnimEase ease, float t) {
  switch (ease) {
    case AnimEase::EaseIn:
      return t * t;
    case AnimEase::EaseOut:
      return 1 - (1 - t) * (1 - t);
    case AnimEase::EaseInOut:
      // The two halves meet at t = 0.5, where both give 0.5, so the motion has no jump.
      return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case AnimEase::Back: {  // a small overshoot before settling
      const float s = 1.70158f;
      float u = t - 1;
      // At t = 0, u is -1 and the bracket is -1, which gives 0; at t = 1, u is 0, which gives 1.
      // In between it passes the goal: t = 0.5 gives about 1.09.
      return 1 + u * u * ((s + 1) * u + s);
    }
    case AnimEase::Linear:
      break;
  }
  return t;
}

AnimEase EaseNamed(const std::string& ease) {
  if (ease == "easeIn") return AnimEase::EaseIn;
  if (ease == "easeOut") return AnimEase::EaseOut;
  if (ease == "easeInOut") return AnimEase::EaseInOut;
  if (ease == "back") return AnimEase::Back;
  // "linear" and any name not listed above both end here, without an error.
  return AnimEase::Linear;
}

AnimProperty PropertyNamed(const std::string& p) {
  if (p == "x") return AnimProperty::X;
  if (p == "y") return AnimProperty::Y;
  if (p == "scale") return AnimProperty::Scale;
  if (p == "scaleX") return AnimProperty::ScaleX;
  if (p == "scaleY") return AnimProperty::ScaleY;
  if (p == "rotation") return AnimProperty::Rotation;
  if (p == "alpha") return AnimProperty::Alpha;
  if (p == "active") return AnimProperty::Active;
  // A track with an unlisted property is kept, but Apply writes nothing for it.
  return AnimProperty::Unknown;
}

// Keys must be in rising time order, since the scan stops at the first key that is not before the
// time. The ease runs within each pair of keys, not over the whole clip: keys (0, 10) and (2, 20)
// at time 1 with EaseIn give t = 0.5, eased to 0.25, so 12.5.
float Sample(const AnimTrack& track, float time) {
  const auto& keys = track.keys;
  if (keys.empty()) return 0;
  if (time <= keys.front().time) return keys.front().value;
  // Two keys with the same time make a jump: at that time the earlier one's value holds, and just
  // after it the next pair starts from the later one.
  for (size_t i = 1; i < keys.size(); ++i) {
    if (time <= keys[i].time) {
      float span = keys[i].time - keys[i - 1].time;
      float t = span > 0 ? (time - keys[i - 1].time) / span : 1;
      return keys[i - 1].value + (keys[i].value - keys[i - 1].value) * Ease(track.easeKind, t);
    }
  }
  return keys.back().value;
}

// The alpha an alpha track sets on an object: its canvas group's, else its renderer's, else its
// widget's; none when it has neither.
float* AlphaOf(SceneObject* object) {
  if (auto* group = object->GetComponent<CanvasGroup>()) return &group->alpha;
  if (auto* renderer = object->GetComponent<Renderer>()) return &renderer->color.a;
  if (auto* graphic = object->GetComponent<Graphic>()) return &graphic->color.a;
  return nullptr;
}

// AlphaOf runs again only when the object, its scene order or its number of components differs
// from what was kept. A null result is kept too, so an object without an alpha is not searched on
// each frame.
void SetAlpha(AnimTrackCache::Faded& f, SceneObject* object, float alpha) {
  // Looking the part up by its kind on every frame of a fade costs more than the rest of the clip.
  if (f.object != object || f.order != object->sceneOrder() || f.parts != object->components().size())
    f = {object, object->sceneOrder(), object->components().size(), AlphaOf(object)};
  if (f.alpha) *f.alpha = alpha;
}

}  // namespace

void Animator::Awake() {
  // A state played before Awake wins over the default one.
  if (!defaultState_.empty() && state_.empty()) Play(defaultState_);
}

bool Animator::HasState(const std::string& name) const {
  return Clip(name) != nullptr;
}

// The first clip with the name wins. The pointer leads into states_, so it must not be kept past a
// Configure that replaces them.
const AnimClip* Animator::Clip(const std::string& name) const {
  if (!states_) return nullptr;
  for (const auto& clip : states_->clips)
    if (clip.name == name) return &clip;
  return nullptr;
}

// Needs states_ to be set and the track to come from it. A size that differs from the track count
// resets the whole list, so references taken earlier are no longer valid then.
AnimTrackCache& Animator::CacheOf(const AnimTrack& track) const {
  auto& caches = kept_.make().caches;
  if (caches.size() != states_->tracks) caches.assign(states_->tracks, {});
  return caches[track.index];
}

// Playing the current state again restarts it. A name without a clip is still stored as the state,
// but Advance then does nothing.
void Animator::Play(const std::string& state) {
  state_ = state;
  time_ = 0;
  playing_ = true;
  if (!inAnimationList && gameObject && gameObject->scene()) gameObject->scene()->WakeAnimator(this);
  // The first pose is written now instead of waiting for the next Advance.
  if (const auto* clip = Clip(state)) Apply(*clip, 0);
}

const bool* Animator::BoolNamed(const std::string& name) const {
  // Reads through get() and not make(), so asking for a parameter does not create the kept part.
  if (const AnimatorKept* kept = kept_.get())
    for (const auto& [n, value] : kept->bools)
      if (n == name) return &value;
  return nullptr;
}

bool* Animator::BoolNamed(const std::string& name) {
  return const_cast<bool*>(std::as_const(*this).BoolNamed(name));
}

void Animator::SetBool(const std::string& name, bool value) {
  if (bool* kept = BoolNamed(name)) {
    *kept = value;
  } else {
    kept_.make().bools.emplace_back(name, value);
  }
  CheckTransitions();
}

bool Animator::GetBool(const std::string& name) const {
  const bool* kept = BoolNamed(name);
  // A parameter that was never set reads as false, so a transition with value false matches it.
  return kept && *kept;
}

void Animator::SetTrigger(const std::string& name) {
  // Triggers are not merged: one set twice waits as two entries, and each switch uses up one. An
  // entry that no transition takes stays in the list.
  kept_.make().triggers.push_back(name);
  CheckTransitions();
}

// Transitions are tried in the order of the data, the first match wins, and one call switches at
// most once. One with a trigger ignores its bool parameter.
void Animator::CheckTransitions() {
  if (!states_) return;
  for (const auto& t : states_->transitions) {
    if (!t.trigger.empty()) {
      AnimatorKept* kept = kept_.get();
      if (!kept) continue;
      auto it = std::find(kept->triggers.begin(), kept->triggers.end(), t.trigger);
      if (it == kept->triggers.end()) continue;
      // Removed before Play, so the same entry cannot switch twice.
      kept->triggers.erase(it);
      Play(t.to);
      return;
    }
    // Without the check on state_, a bool that stays set would restart its clip at every SetBool
    // or SetTrigger.
    if (GetBool(t.param) == t.value && state_ != t.to) {
      Play(t.to);
      return;
    }
  }
}

void Animator::Advance(float deltaTime) {
  if (!playing_) return;
  const AnimClip* clip = Clip(state_);
  if (!clip) return;
  time_ += deltaTime;
  float t = time_;
  if (clip->loop && clip->length > 0) {
    // Only the sampled time wraps, while time_ keeps growing: length 2 and time_ 5.5 sample at
    // 1.5.
    t = std::fmod(time_, clip->length);
  } else if (time_ >= clip->length) {
    // The last pose is taken exactly at the clip's length, however far the frame went past it.
    // That extra time is dropped, as Play starts the next clip at 0.
    Apply(*clip, clip->length);
    playing_ = false;
    if (!clip->next.empty()) {
      std::string next = clip->next;
      Play(next);
      state_ = next;
    }
    return;
  }
  Apply(*clip, t);
}

SceneObject* Animator::TargetOf(const AnimTrack& track) const {
  if (track.target.empty()) return gameObject;
  AnimTrackCache::Found& f = CacheOf(track).found;
  const Scene* scene = gameObject->scene();
  const std::uint64_t structure = scene ? scene->structureVersion() : 0;
  // A copied animator brings the cache along, but its own object differs from f.from, so the
  // target is found again below the copy. A path that finds nothing is kept as null in the same
  // way.
  if (f.from != gameObject || f.structure != structure || f.parents != gameObject->ParentVersion()) {
    f = {gameObject, gameObject->FindDescendant(track.target), structure, gameObject->ParentVersion()};
  }
  return f.target;
}

void Animator::Apply(const AnimClip& clip, float time) {
  const bool still = gameObject->scene() && engine().reducedMotion;
  for (const auto& track : clip.tracks) {
    SceneObject* target = TargetOf(track);
    if (!target) continue;
    float v = Sample(track, still && track.decorative ? 0 : time);
    // Read afresh for each track, so an X track and a Y track on one target do not undo each
    // other.
    Vec3 at = target->localPosition, scale = target->localScale;
    switch (track.propertyKind) {
      case AnimProperty::X:
        at.x = v;
        target->SetLocalPosition(at);
        break;
      case AnimProperty::Y:
        at.y = v;
        target->SetLocalPosition(at);
        break;
      case AnimProperty::Scale:
        target->SetLocalScale({v, v, 1});
        break;
      case AnimProperty::ScaleX:
        scale.x = v;
        target->SetLocalScale(scale);
        break;
      case AnimProperty::ScaleY:
        scale.y = v;
        target->SetLocalScale(scale);
        break;
      case AnimProperty::Rotation:
        target->SetRotationZ(v);
        break;
      case AnimProperty::Alpha:
        SetAlpha(CacheOf(track).faded, target, v);
        break;
      case AnimProperty::Active:
        // Values between keys count as well: a linear track from 0 to 1 over one second turns the
        // object on just after 0.5 seconds.
        target->SetActive(v > 0.5f);
        break;
      case AnimProperty::Unknown:
        break;
    }
  }
}

void Animator::Bind(Binder& b) {
  b.Property("state", this, [](const Animator& self) { return InspectValue::Text(self.state_); });
  b.Field("defaultState", &defaultState_);
}

bool Animator::Configure(const nlohmann::json& entry, std::string& error) {
  // Works on a copy because the current block may be shared with other animators. New states and
  // transitions are added after the existing ones, and states_ changes only when the whole entry
  // was read.
  auto states = states_ ? std::make_shared<AnimStates>(*states_) : std::make_shared<AnimStates>();
  try {
    if (entry.contains("defaultState")) defaultState_ = entry["defaultState"].get<std::string>();
    if (entry.contains("states")) {
      for (const auto& s : entry["states"]) {
        AnimClip clip;
        clip.name = s.at("name").get<std::string>();
        // A state without a length keeps 0, so the first Advance ends it, even when it loops.
        if (s.contains("length") && !JsonNumber(s["length"], clip.length)) {
          error = "animator data: state " + clip.name + ": length is a number of seconds";
          return false;
        }
        clip.loop = s.value("loop", false);
        clip.next = s.value("next", std::string{});
        for (const auto& t : s.value("tracks", nlohmann::json::array())) {
          AnimTrack track;
          track.target = t.value("target", std::string{});
          track.property = t.at("property").get<std::string>();
          track.ease = t.value("ease", std::string{"linear"});
          track.propertyKind = PropertyNamed(track.property);
          track.easeKind = EaseNamed(track.ease);
          track.decorative = t.value("decorative", false);
          for (const auto& k : t.at("keys")) {
            float time = 0, value = 0;
            if (!JsonNumber(k.at(0), time) || !JsonNumber(k.at(1), value)) {
              error = "animator data: state " + clip.name + ": a key is [time, value] in numbers";
              return false;
            }
            track.keys.push_back({time, value});
          }
          // Numbers run on across clips: clips with 3 and 2 tracks get 0 to 2 and 3 to 4, and the
          // count of 5 is the size CacheOf gives its list.
          track.index = states->tracks++;
          clip.tracks.push_back(std::move(track));
        }
        states->clips.push_back(std::move(clip));
      }
    }
    if (entry.contains("transitions")) {
      for (const auto& t : entry["transitions"]) {
        AnimTransition tr;
        tr.param = t.value("param", std::string{});
        tr.value = t.value("value", true);
        tr.trigger = t.value("trigger", std::string{});
        tr.to = t.at("to").get<std::string>();
        states->transitions.push_back(std::move(tr));
      }
    }
    if (entry.contains("params")) {
      for (auto it = entry["params"].begin(); it != entry["params"].end(); ++it) {
        if (bool* kept = BoolNamed(it.key())) {
          *kept = it.value().get<bool>();
        } else {
          kept_.make().bools.emplace_back(it.key(), it.value().get<bool>());
        }
      }
    }
  } catch (const std::exception& e) {
    // A missing required key or a value of the wrong type throws in the JSON library and arrives
    // here as text.
    error = std::string("animator data: ") + e.what();
    return false;
  }
  states_ = std::move(states);
  if (AnimatorKept* kept = kept_.get()) kept->caches.clear();
  return true;
}

}  // namespace hz
