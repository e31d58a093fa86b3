// The look of the card that covers the office while a stand-in video plays: the game's words and its
// navy, paper and brass.
#pragma once
#include "platform/ad_card.hpp"

namespace hz {

AdCardLook ReklamKarti();

}  // namespace hz
