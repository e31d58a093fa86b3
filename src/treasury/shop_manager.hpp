// The minister level shop: buys a higher minister level, which raises what every tap earns.
#pragma once
#include "platform/component.hpp"

namespace hz {

class ShopManager : public ComponentOf<ShopManager> {
 public:
  static constexpr const char* kTypeName = "ShopManager";
  void KazancText();
  void Bind(Binder& b) override {}
};

}  // namespace hz
