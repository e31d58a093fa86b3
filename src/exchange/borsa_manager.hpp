// The exchange: lira rates of the dollar, the euro, the pound and gold, and the player's holdings.
#pragma once
#include "platform/component.hpp"

namespace hz {

class BorsaManager : public ComponentOf<BorsaManager> {
 public:
  static constexpr const char* kTypeName = "BorsaManager";
  float dolarKuru = 1, euroKuru = 1, poundKuru = 1, altınKuru = 30;
  void UpdateKurTexts();
  void RandomDoviz(float min, float max);
  void RandomBorsa(float min, float max);
  void RandomAltın(float min, float max);
  void Bind(Binder& b) override;
};

}  // namespace hz
