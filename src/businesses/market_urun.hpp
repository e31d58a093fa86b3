// A business card of the market app: purchase, income cycle and upgrades of one business.
#pragma once
#include "platform/component.hpp"

namespace hz {

class MarketUrun : public ComponentOf<MarketUrun> {
 public:
  static constexpr const char* kTypeName = "MarketUrun";
  void Bind(Binder& b) override;
};

}  // namespace hz
