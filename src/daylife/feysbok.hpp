// Feysbok, the social-network app: relationships with a cast of people that move the exchange rates.
#pragma once
#include "platform/component.hpp"

namespace hz {

class Feysbok : public ComponentOf<Feysbok> {
 public:
  static constexpr const char* kTypeName = "Feysbok";
  void YeniGun();
  void Bind(Binder& b) override {}
};

}  // namespace hz
