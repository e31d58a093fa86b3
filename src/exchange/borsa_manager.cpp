// The exchange (first cut: the rates that a tap lowers).
#include "exchange/borsa_manager.hpp"

namespace hz {

void BorsaManager::UpdateKurTexts() {}

void BorsaManager::Bind(Binder& b) {
  b.Field("dolarKuru", &dolarKuru);
  b.Field("euroKuru", &euroKuru);
  b.Field("poundKuru", &poundKuru);
  b.Field("altınKuru", &altınKuru);
}

}  // namespace hz
