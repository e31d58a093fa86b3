// The main menu: a new game under the name the player types, continuing the saved game, quitting.
// The saved-state store is all that passes from this scene to the office.
#pragma once
#include "platform/component.hpp"

namespace hz {

class InputField;
class Animator;
class Onay;
class SceneObject;

class AnaMenu : public ComponentOf<AnaMenu> {
 public:
  static constexpr const char* kTypeName = "AnaMenu";

  InputField* name = nullptr;
  Animator* Gidis = nullptr;          // the first panel, which leaves when a new game is begun
  Animator* Gelis = nullptr;          // the name panel, which comes in after it
  Onay* yeniOyunOnay = nullptr;       // asks before a new game replaces a saved one
  SceneObject* isimPaneli = nullptr;  // the name panel's content, shown once it has come in

  void Update() override;
  // "Yeni Oyun": over a saved game, asks first; then the panel swap.
  void YeniOyun();
  bool KayitliOyunVar() const;

  void StartNewGame1();
  Task StartNewGameEnum();
  void StartNewGame2();
  void ContinueGame();
  void QuitGame();

  void Bind(Binder& b) override;
};

}  // namespace hz
