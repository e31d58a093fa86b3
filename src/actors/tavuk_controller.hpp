// A chicken that walks like a character and now and then lays an egg worth money.
#pragma once
#include "platform/component.hpp"

namespace hz {

class TavukController : public ComponentOf<TavukController> {
 public:
  static constexpr const char* kTypeName = "TavukController";
  void Bind(Binder& b) override;
};

}  // namespace hz
