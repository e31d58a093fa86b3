// Applies the host's queued input at the start of a frame.
#include "platform/input.hpp"

#include <algorithm>

namespace hz {

// A point beyond the window (a pointer captured while dragging, a script's point off the screen) is on
// no bar: it goes on as it is, in the game's pixels.
bool Input::OnBar(Vec2 p) const {
  const Vec2 w = viewport_.window;
  // Both window edges count as inside, so in a window 800 wide x = 800 can still be on a bar while
  // 801 cannot.
  return p.x >= 0 && p.y >= 0 && p.x <= w.x && p.y <= w.y && !viewport_.Holds(p);
}
Vec2 Input::InGame(Vec2 p) const {
  // Off the bars only the area's origin is subtracted: with area.x at 100, a point at x = 130
  // becomes 30, and one at -5 becomes -105 without clamping.
  return OnBar(p) ? viewport_.ToGame(p) : Vec2{p.x - viewport_.area.x, p.y - viewport_.area.y};
}

void Input::QueuePointerMove(Vec2 screen) {
  queue_.push_back({Event::Kind::Move, InGame(screen)});
}
void Input::QueuePointerDown(Vec2 screen) {
  // Dropping the press here means held_ never gets set for it, so the matching Up finds nothing to
  // release.
  if (OnBar(screen)) return;
  queue_.push_back({Event::Kind::Down, InGame(screen)});
}
void Input::QueuePointerUp() {
  // BeginFrame ignores the position of an Up; the pointer stays where the last Move or press put
  // it.
  queue_.push_back({Event::Kind::Up, position_});
}
void Input::QueueTouchDown(int id, Vec2 s) {
  if (OnBar(s)) return;
  queue_.push_back({Event::Kind::TouchDown, InGame(s), id});
}
void Input::QueueTouchMove(int id, Vec2 s) {
  queue_.push_back({Event::Kind::TouchMove, InGame(s), id});
}
void Input::QueueTouchUp(int id) {
  queue_.push_back({Event::Kind::TouchUp, {}, id});
}
void Input::QueueKey(Key key) {
  // The key goes into both queues: this one keeps its order relative to text, the other answers
  // GetKeyDown.
  queuedTyping_.push_back({{}, key});
  queuedKeys_.push_back(key);
}
void Input::QueueText(std::string utf8) {
  if (utf8.empty()) return;
  queuedText_ += utf8;
  // Text joins the last entry only if that entry is text. "a", "b", Backspace, "c" becomes "ab",
  // Backspace, "c".
  if (!queuedTyping_.empty() && !queuedTyping_.back().key)
    queuedTyping_.back().text += utf8;
  else
    queuedTyping_.push_back({std::move(utf8), {}});
}

void Input::TakeKeys(bool keepEnds) {
  // Both keys must be looked up before the list is cleared.
  const bool enter = keepEnds && GetKeyDown(Key::Return), escape = keepEnds && GetKeyDown(Key::Escape);
  keysDown_.clear();
  if (enter) keysDown_.push_back(Key::Return);
  if (escape) keysDown_.push_back(Key::Escape);
}

void Input::TakeKey(Key key) {
  keysDown_.erase(std::remove(keysDown_.begin(), keysDown_.end(), key), keysDown_.end());
  // Text entries hold no key, so they compare unequal to every Key and stay.
  typing_.erase(
      std::remove_if(typing_.begin(), typing_.end(), [key](const Typing& t) { return t.key == key; }),
      typing_.end());
}

void Input::TapAt(Vec2 screen) {
  if (held_) return;
  position_ = screen;
  // held_ stays false, so no later Up is needed. The next BeginFrame clears both flags, so a tap
  // has to come after the BeginFrame of its own frame.
  pressed_ = released_ = true;
}

bool Input::GetKeyDown(Key key) const {
  return std::find(keysDown_.begin(), keysDown_.end(), key) != keysDown_.end();
}

Vec2 Input::PointerPosition(int fingerId) const {
  // A finger lifted this frame is still found, since ended touches stay until the next BeginFrame.
  // An unknown id, or -1, gives the pointer.
  for (const auto& t : touches_)
    if (t.fingerId == fingerId) return t.position;
  return position_;
}

std::vector<Vec2> Input::TakeQueuedPresses() {
  std::vector<Vec2> presses;
  for (const auto& e : queue_)
    if (e.kind == Event::Kind::Down || e.kind == Event::Kind::TouchDown) presses.push_back(e.position);
  // Moves and releases stay queued, so a button or finger already held before can still be let go;
  // a release whose press was taken here changes nothing.
  queue_.erase(std::remove_if(queue_.begin(), queue_.end(),
                              [](const Event& e) {
                                return e.kind == Event::Kind::Down || e.kind == Event::Kind::TouchDown;
                              }),
               queue_.end());
  queuedKeys_.clear();
  queuedText_.clear();
  queuedTyping_.clear();
  return presses;
}

void Input::BeginFrame() {
  pressed_ = released_ = false;
  // Touches that ended last frame leave now; the others stand still until they move.
  touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                [](const Touch& t) { return t.phase == Touch::Phase::Ended; }),
                 touches_.end());
  for (auto& t : touches_) t.phase = Touch::Phase::Stationary;

  // Events apply in arrival order, so a Down and Up in one frame set both pressed_ and released_
  // and leave held_ false.
  for (const auto& e : queue_) {
    switch (e.kind) {
      case Event::Kind::Move:
        position_ = e.position;
        break;
      case Event::Kind::Down:
        position_ = e.position;
        if (!held_) pressed_ = true;
        held_ = true;
        break;
      case Event::Kind::Up:
        if (held_) released_ = true;
        held_ = false;
        break;
      case Event::Kind::TouchDown:
        touches_.push_back({e.fingerId, e.position, Touch::Phase::Began});
        // The pointer is the finger that touched while no other did; a finger lifted earlier in this
        // frame no longer counts, so a quick second tap is a press too.
        if (simulateMouseWithTouches && pointerFinger_ < 0) {
          pointerFinger_ = e.fingerId;
          position_ = e.position;
          pressed_ = !held_;
          held_ = true;
        }
        break;
      case Event::Kind::TouchMove:
        for (auto& t : touches_)
          if (t.fingerId == e.fingerId) {
            t.position = e.position;
            t.phase = Touch::Phase::Moved;
          }
        if (simulateMouseWithTouches && pointerFinger_ == e.fingerId) position_ = e.position;
        break;
      case Event::Kind::TouchUp:
        for (auto& t : touches_)
          if (t.fingerId == e.fingerId) t.phase = Touch::Phase::Ended;
        // Only the finger that owns the pointer releases it. Other fingers still down don't
        // inherit it; the next new touch does.
        if (simulateMouseWithTouches && pointerFinger_ == e.fingerId) {
          pointerFinger_ = -1;
          if (held_) released_ = true;
          held_ = false;
        }
        break;
    }
  }
  queue_.clear();
  // The swap leaves last frame's keys in the queue, so it must be cleared afterwards or they would
  // be seen again next frame.
  keysDown_.swap(queuedKeys_);
  queuedKeys_.clear();
  typed_.swap(queuedText_);
  queuedText_.clear();
  typing_.swap(queuedTyping_);
  queuedTyping_.clear();
}

}  // namespace hz
