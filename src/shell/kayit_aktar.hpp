// Save export and import on the settings app: "Dışa Aktar" shows the whole saved game as a text code
// (and the host keeps a copy), "İçe Aktar" takes a pasted code, checks it completely and, only after
// the player confirms, replaces the save with it and starts the office again from it.
#pragma once
#include "platform/component.hpp"
#include "treasury/save_code.hpp"

namespace hz {

class InputField;
class Label;
class Onay;

class KayitAktar : public ComponentOf<KayitAktar> {
 public:
  static constexpr const char* kTypeName = "KayitAktar";
  Ref<SceneObject> panel;           // the panel with the code, shown by both buttons
  Ref<Label> baslik;                // its title
  Ref<InputField> kod;              // the code: shown to copy, or pasted in
  Ref<Label> mesaj;                 // what happened, or why a code is refused
  Ref<SceneObject> yukleButonu;     // "Yükle", shown only for an import
  Ref<SceneObject> sonYedekButonu;  // "Son Yedek", for an import where the host keeps backups
  Ref<Onay> onay;                   // "Kayıt bu kodla değiştirilsin mi?"
  Ref<Label> saklamaNotu;           // on the settings: how safely the host keeps the save

  // The note follows what the host says while the settings show it.
  void Update() override;

  void DisaAktar();
  void IceAktar();
  // The pasted code is shown in groups of eight letters, so it wraps in its field.
  void KodDegisti();
  void KoduDene();
  // The newest code the host kept (the desktop's newest backup file) into the field.
  void SonYedek();
  void Onayla();
  void Kapat();

  void Bind(Binder& b) override;

 private:
  void Show(const char* title, bool importing);
  savecode::Entries pending_;
  bool waiting_ = false;  // a checked code waits for the answer (the code of an empty save has no entries)
};

}  // namespace hz
