// An egg lying in the office; tapped, it pays its value into the treasury and disappears.
#pragma once
#include "platform/component.hpp"

namespace hz {

class YumurtaTopla : public ComponentOf<YumurtaTopla> {
 public:
  static constexpr const char* kTypeName = "YumurtaTopla";
  void Bind(Binder& b) override;
};

}  // namespace hz
