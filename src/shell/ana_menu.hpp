// The main menu: a new game under a typed name, continue, quit.
#pragma once
#include "platform/component.hpp"

namespace hz {

class AnaMenu : public ComponentOf<AnaMenu> {
 public:
  static constexpr const char* kTypeName = "AnaMenu";
  void Bind(Binder& b) override;
};

}  // namespace hz
