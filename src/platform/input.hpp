// Input of one frame: the pointer (mouse, or touches acting as presses), keys pressed this frame.
// Hosts queue what happened; the engine applies it at the start of the next frame, so a press is seen
// by every component of that frame alike.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key.hpp"
#include "platform/vec.hpp"
#include "platform/viewport.hpp"

namespace hz {

struct Touch {
  int fingerId = 0;
  Vec2 position;
  enum class Phase { Began, Moved, Stationary, Ended } phase = Phase::Began;
};

class Input {
 public:
  // Host side: what happened since the last frame, at points of the host's window. The game's part of
  // the window is set by the engine: a point there reaches the game in the game's own pixels, a press on
  // a bar beside it reaches nothing (nothing is drawn there to press), and a pointer that moves onto a
  // bar stays on the game's edge, so a slider dragged there ends at its end.
  void SetViewport(const Viewport& viewport) { viewport_ = viewport; }
  void QueuePointerMove(Vec2 screen);
  void QueuePointerDown(Vec2 screen);
  void QueuePointerUp();
  void QueueTouchDown(int fingerId, Vec2 screen);
  void QueueTouchMove(int fingerId, Vec2 screen);
  void QueueTouchUp(int fingerId);
  void QueueKey(Key key);
  void QueueText(std::string utf8);  // typed text for the focused input field
  void BeginFrame();                 // the engine applies the queue
  // Takes the queued presses (mouse and touch), keys and typed text away before the frame sees them,
  // and gives the places of the presses (a card that covers the game takes them).
  std::vector<Vec2> TakeQueuedPresses();

  // Game side.
  Vec2 mousePosition() const { return position_; }
  // A press of this frame counts as held in it even when its release came in the same frame: a quick
  // click (a touchpad's tap, a click shorter than a frame) must reach what asks about held presses.
  bool GetMouseButton() const { return held_ || pressed_; }
  bool GetMouseButtonDown() const { return pressed_; }
  bool GetMouseButtonUp() const { return released_; }
  bool GetKeyDown(Key key) const;
  bool AnyKeyDown() const { return !keysDown_.empty(); }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const { return touches_[static_cast<size_t>(index)]; }
  // The finger id of the first touch, or -1 for the mouse pointer when nothing touches the screen.
  int FirstPointerId() const { return touches_.empty() ? -1 : touches_[0].fingerId; }
  Vec2 PointerPosition(int fingerId) const;
  const std::string& typedText() const { return typed_; }
  // Typed text and keys of this frame in the order they happened, so a field applies "ab", Backspace,
  // "c" as the player meant it and every Backspace counts. An entry holds either text or a key.
  struct Typing {
    std::string text;
    std::optional<Key> key;
  };
  const std::vector<Typing>& typing() const { return typing_; }
  // The focused field took this frame's keys: the game sees none of them, or only Enter and Escape.
  void TakeKeys(bool keepEnds);
  // The focus ring used the key: neither the game nor a field sees it this frame.
  void TakeKey(Key key);
  // A tap of the primary pointer at a screen point in this frame, pressed and released (a keyboard
  // player's tap on the office); nothing while the pointer is held.
  void TapAt(Vec2 screen);
  // When on, touches also act as presses of the primary pointer button.
  bool simulateMouseWithTouches = true;

 private:
  bool OnBar(Vec2 window) const;
  Vec2 InGame(Vec2 window) const;

  struct Event {
    enum class Kind { Move, Down, Up, TouchDown, TouchMove, TouchUp } kind;
    Vec2 position;
    int fingerId = 0;
  };
  Viewport viewport_;  // the whole window is the game until the engine says otherwise
  std::vector<Event> queue_;
  std::vector<Key> queuedKeys_, keysDown_;
  std::string queuedText_, typed_;
  std::vector<Typing> queuedTyping_, typing_;
  std::vector<Touch> touches_;
  Vec2 position_;
  int pointerFinger_ = -1;  // the touch that acts as the pointer, -1 for none
  bool held_ = false, pressed_ = false, released_ = false;
};

}  // namespace hz
