// The cultures and special floats that the number and money text tests share.
#pragma once
#include <limits>

#include "platform/culture.hpp"

namespace hz::testing {

inline const Culture& EnUs() {
  return *Culture::Find("en-US");
}
inline const Culture& TrTr() {
  return *Culture::Find("tr-TR");
}

inline constexpr const char* kNbsp = "\xC2\xA0";
inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
inline constexpr float kInf = std::numeric_limits<float>::infinity();

}  // namespace hz::testing
