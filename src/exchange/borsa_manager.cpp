// The exchange (first cut: the rates that a tap lowers).
#include "exchange/borsa_manager.hpp"

namespace hz {

void BorsaManager::UpdateKurTexts() {}
void BorsaManager::RandomDoviz(float, float) {}
void BorsaManager::RandomBorsa(float, float) {}
void BorsaManager::RandomAltın(float, float) {}

void BorsaManager::Bind(Binder& b) {
  b.Field("dolarKuru", &dolarKuru);
  b.Field("euroKuru", &euroKuru);
  b.Field("poundKuru", &poundKuru);
  b.Field("altınKuru", &altınKuru);
}

}  // namespace hz
