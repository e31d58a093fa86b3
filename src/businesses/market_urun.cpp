// A business card of the market app: purchase, income cycle and upgrades of one business.
#include "businesses/market_urun.hpp"

namespace hz {

void MarketUrun::Bind(Binder& b) {}

}  // namespace hz
