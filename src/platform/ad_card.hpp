// The card that covers the game while the advertising service plays a video inside the game's own
// window: a title, the seconds left and a skip button. The game gives its words and colours; the engine
// lays it out, draws it over everything, sends a press on the skip button to the service and keeps
// every other press, key and typed text of those frames from the game.
#pragma once
#include <string>

#include "platform/vec.hpp"

namespace hz {

class AdService;
class Input;

struct AdCardLook {
  std::string title;        // above the countdown
  std::string skipWord;     // beside the skip picture; a press on either skips
  std::string skipPicture;  // art name of the skip button
  Color backdrop;           // fills the screen behind the card
  Color paper;              // the card
  Color titleColor, countColor, skipWordColor;
};

// The card's rectangles in screen pixels; it is matched to the screen's height, as the canvas is.
struct AdCardLayout {
  float k = 1;  // screen pixels per canvas unit
  Rect screen, card, title, count, picture, word, skipButton;
  static AdCardLayout At(Vec2 screen);
};

class AdCard {
 public:
  AdCardLook look;

  // Whether the card is up now, with the seconds it shows.
  static bool Showing(const AdService& ads, float& secondsLeft);
  // Before the frame applies its input: while the card is up, a press on the skip button skips the
  // video and no press, key or typed text queued for the frame reaches the game. Pointer moves and
  // releases still pass, so a press held when the card came up ends normally.
  static void TakeInput(Input& input, AdService& ads, Vec2 screen);
};

}  // namespace hz
