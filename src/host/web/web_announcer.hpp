// What the page's live region reads out for a player who cannot see the canvas: the exchange's quotes
// and trade results as they appear on its info line, and the treasury after money was spent (a
// purchase, a bribe), taken from the labels the player sees.
#pragma once
#include <string>

namespace hz {

class Engine;

class WebAnnouncer {
 public:
  // The text to read out since the last call, or "" when nothing new was shown.
  std::string Follow(const Engine& engine);
  // Rich-text tags taken out, runs of spaces made one, the ends trimmed.
  static std::string Plain(const std::string& richText);

 private:
  const void* scene_ = nullptr;
  std::string info_;
  float treasury_ = 0;
};

}  // namespace hz
