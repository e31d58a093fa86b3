// The main menu's operations: the panel swap of a new game, the new game itself, continue and quit.
#include "shell/ana_menu.hpp"

#include "platform/animator.hpp"
#include "platform/button.hpp"
#include "platform/engine.hpp"
#include "platform/label.hpp"
#include "platform/scene_object.hpp"
#include "platform/utf8.hpp"
#include "shell/onay.hpp"
#include "treasury/prefs_keys.hpp"

namespace hz {
namespace {

constexpr int kOfis = 1;  // the office scene

}  // namespace

void AnaMenu::Start() {
  if (cikis && !engine().app.canQuit) cikis->SetActive(false);
}

void AnaMenu::Update() {
  const Input& input = engine().input;
  if (input.GetKeyDown(Key::Escape) && Onay::CloseOpen(scene())) return;
  bool naming = isimPaneli && isimPaneli->ActiveInHierarchy() && !(yeniOyunOnay && yeniOyunOnay->open());
  // The name field has the keyboard as soon as its panel is in: the player types without a click.
  if (naming && !naming_) engine().ui.Focus(name);
  naming_ = naming;
  if (isimUyari && isimUyari->enabled && name && !BosIsim(name->text())) isimUyari->enabled = false;
  // Enter on the name panel is the "Başla" button.
  if (input.GetKeyDown(Key::Return) && naming) Basla();
}

bool AnaMenu::BosIsim(std::string_view isim) {
  return utf8::IsBlank(isim);
}

void AnaMenu::Basla() {
  if (name && BosIsim(name->text())) {
    if (isimUyari) isimUyari->enabled = true;
    engine().ui.Focus(name);
    return;
  }
  StartNewGame2();
}

bool AnaMenu::KayitliOyunVar() const {
  const Prefs& prefs = engine().prefs;
  return prefs.Has(keys::kIsim) || prefs.Has(keys::kPara);
}

void AnaMenu::YeniOyun() {
  if (yeniOyunOnay && KayitliOyunVar())
    yeniOyunOnay->Sor();
  else
    StartNewGame1();
}

void AnaMenu::StartNewGame1() {
  // Not kept: every press starts one more swap.
  StartTask(StartNewGameEnum());
}

Task AnaMenu::StartNewGameEnum() {
  if (Gidis) Gidis->Play("Gidis");
  co_await WaitSeconds{0.5f};
  if (Gelis) Gelis->Play("Gelis");
}

void AnaMenu::StartNewGame2() {
  Prefs& prefs = engine().prefs;
  prefs.DeleteAll();
  // The field keeps only what a name may hold (valid UTF-8, no control characters, its limit); what it
  // holds is the name, empty included.
  prefs.SetString(keys::kIsim, name ? name->text() : std::string());
  engine().RequestLoadScene(kOfis);
}

void AnaMenu::ContinueGame() {
  engine().RequestLoadScene(kOfis);
}

void AnaMenu::QuitGame() {
  engine().app.Quit();
}

void AnaMenu::Bind(Binder& b) {
  b.Field("name", &name);
  b.Field("Gidis", &Gidis);
  b.Field("Gelis", &Gelis);
  b.Field("yeniOyunOnay", &yeniOyunOnay);
  b.Field("isimPaneli", &isimPaneli);
  b.Field("isimUyari", &isimUyari);
  b.Field("cikis", &cikis);
  b.Op("YeniOyun", this, &AnaMenu::YeniOyun);
  b.Op("Basla", this, &AnaMenu::Basla);
  b.Op("StartNewGame1", this, &AnaMenu::StartNewGame1);
  b.Op("StartNewGame2", this, &AnaMenu::StartNewGame2);
  b.Op("ContinueGame", this, &AnaMenu::ContinueGame);
  b.Op("QuitGame", this, &AnaMenu::QuitGame);
}

}  // namespace hz
