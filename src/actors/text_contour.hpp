// An outline around a world text: eight copies a few screen pixels around it.
#pragma once
#include "platform/component.hpp"

namespace hz {

class TextContour : public ComponentOf<TextContour> {
 public:
  static constexpr const char* kTypeName = "TextContour";
  void Bind(Binder& b) override;
};

}  // namespace hz
