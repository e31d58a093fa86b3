// The breaking-news button, which closes itself a few seconds after it opens.
#pragma once
#include "platform/component.hpp"

namespace hz {

class SonDakikaButton : public ComponentOf<SonDakikaButton> {
 public:
  static constexpr const char* kTypeName = "SonDakikaButton";
  bool isOpen = false;
  void Bind(Binder& b) override;
};

}  // namespace hz
