// The ad card's layout and its hold on the input.
#include "platform/ad_card.hpp"

#include "platform/advertising.hpp"
#include "platform/input.hpp"

namespace hz {

AdCardLayout AdCardLayout::At(Vec2 s) {
  AdCardLayout l;
  float k = s.y / 800;
  l.k = k;
  l.screen = {0, 0, s.x, s.y};
  l.card = {s.x / 2 - 360 * k, s.y / 2 - 200 * k, 720 * k, 400 * k};
  l.title = {l.card.x, l.card.y + 30 * k, l.card.w, 120 * k};
  l.count = {l.card.x, l.card.y + 140 * k, l.card.w, 140 * k};
  l.picture = {l.card.x + l.card.w - 200 * k, l.card.y + l.card.h - 90 * k, 160 * k, 64 * k};
  // The word stands to the left of the picture, which carries its own symbol.
  float wordWidth = 120 * k;
  l.word = {l.picture.x - wordWidth - 12 * k, l.picture.y, wordWidth, l.picture.h};
  l.skipButton = {l.word.x, l.picture.y, l.picture.x + l.picture.w - l.word.x, l.picture.h};
  return l;
}

bool AdCard::Showing(const AdService& ads, float& secondsLeft) {
  return ads.VideoInWindow(secondsLeft);
}

void AdCard::TakeInput(Input& input, AdService& ads, Vec2 screen) {
  float secondsLeft = 0;
  if (!Showing(ads, secondsLeft)) return;
  Rect skip = AdCardLayout::At(screen).skipButton;
  bool skipped = false;
  for (Vec2 press : input.TakeQueuedPresses())
    if (!skipped && skip.Contains(press)) skipped = true;
  if (skipped) ads.SkipVideo();
}

}  // namespace hz
