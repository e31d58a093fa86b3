// The main menu: a new game under the name the player types, continuing the saved game, quitting.
// The saved-state store is all that passes from this scene to the office.
#pragma once
#include <string_view>

#include "platform/component.hpp"

namespace hz {

class InputField;
class Animator;
class Onay;
class SceneObject;
class Label;

class AnaMenu : public ComponentOf<AnaMenu> {
 public:
  static constexpr const char* kTypeName = "AnaMenu";

  Ref<InputField> name;
  Ref<Animator> Gidis;          // the first panel, which leaves when a new game is begun
  Ref<Animator> Gelis;          // the name panel, which comes in after it
  Ref<Onay> yeniOyunOnay;       // asks before a new game replaces a saved one
  Ref<SceneObject> isimPaneli;  // the name panel's content, shown once it has come in
  Ref<Label> isimUyari;         // says why a blank name does not start a game
  Ref<SceneObject> cikis;       // "Çıkış", shown only where the game can end itself

  void Start() override;

  void Update() override;
  // "Yeni Oyun": over a saved game, asks first; then the panel swap.
  void YeniOyun();
  bool KayitliOyunVar() const;

  // "Başla" and Enter on the name panel: a new game under the typed name, unless the name is empty or
  // only spaces; then the hint says why and the field keeps the keyboard.
  void Basla();
  static bool BosIsim(std::string_view isim);

  void StartNewGame1();
  Task StartNewGameEnum();
  void StartNewGame2();
  void ContinueGame();
  void QuitGame();

  void Bind(Binder& b) override;

 private:
  bool naming_ = false;  // the name panel was shown in the last frame
};

}  // namespace hz
