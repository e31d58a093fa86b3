// The office clock: game minutes, hours and days, and the light that follows them.
#pragma once
#include "platform/component.hpp"

namespace hz {

class Saat : public ComponentOf<Saat> {
 public:
  static constexpr const char* kTypeName = "Saat";
  void Bind(Binder& b) override;
};

}  // namespace hz
