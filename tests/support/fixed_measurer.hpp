// A text measurer for draw-list tests: every character half the size wide, a line 1.25 sizes high.
#pragma once
#include <string_view>

#include "platform/draw_text.hpp"

namespace hz::testing {

class FixedMeasurer : public TextMeasurer {
 public:
  float Width(std::string_view utf8, int px, bool bold) override {
    float n = 0;
    for (unsigned char c : utf8)
      if ((c & 0xC0) != 0x80) n += 1;
    return n * static_cast<float>(px) / 2;
  }
  float LineHeight(int px) override { return static_cast<float>(px) * 1.25f; }
};

}  // namespace hz::testing
