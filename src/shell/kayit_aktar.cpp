// Save export and import: the panel, the check, the confirmation and the restart from the code.
#include "shell/kayit_aktar.hpp"

#include "platform/button.hpp"
#include "platform/engine.hpp"
#include "platform/label.hpp"
#include "platform/scene.hpp"
#include "platform/scene_object.hpp"
#include "shell/onay.hpp"

namespace hz {
namespace {

// The code in groups of eight letters, so it wraps at the spaces on the screen (a pasted code's spaces
// are ignored by the check, so the grouped form reads back too).
std::string Grouped(const std::string& code) {
  std::string out;
  size_t letters = 0;
  for (char c : code) {
    // Old spaces and line breaks go first, so grouping an already grouped code gives the same text
    // again.
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
    // The space comes before the next letter, not after the eighth, so none trails: 17 letters
    // become 8, 8 and 1, and 8 letters get no space.
    if (letters > 0 && letters % 8 == 0) out += ' ';
    out += c;
    ++letters;
  }
  return out;
}

}  // namespace

void KayitAktar::Update() {
  if (!saklamaNotu || !saklamaNotu->gameObject || !saklamaNotu->gameObject->ActiveInHierarchy()) return;
  std::string note = engine().app.SaveKeepingNote();
  if (note != saklamaNotu->text) saklamaNotu->text = std::move(note);
}

// Common start of export and import. It also drops a code still waiting for confirmation, so
// reopening the panel cannot load an earlier one.
void KayitAktar::Show(const char* title, bool importing) {
  if (panel) panel->SetActive(true);
  if (baslik) baslik->text = title;
  if (yukleButonu) yukleButonu->SetActive(importing);
  if (sonYedekButonu) {
    std::string code, where;
    // The backup is looked up only for an import, and the button shows only when there is one.
    sonYedekButonu->SetActive(importing && engine().app.NewestSaveCode(code, where));
  }
  pending_.clear();
  waiting_ = false;
}

void KayitAktar::DisaAktar() {
  std::string code = savecode::Make(engine().prefs);
  Show("Dışa Aktar", false);
  if (kod) kod->SetTextWithoutNotify(Grouped(code));
  // The code is kept as made, without the grouping spaces of the field. The returned text is added
  // to the message when it is not empty.
  std::string where = engine().app.KeepSaveCode(code);
  if (mesaj)
    mesaj->text = "Bu kod kayıtlı oyunun tamamıdır: kopyalayıp saklayın, İçe Aktar ile geri gelir." +
                  (where.empty() ? std::string() : " " + where);
  engine().log.Info("Kayıt dışa aktarıldı");
}

void KayitAktar::IceAktar() {
  Show("İçe Aktar", true);
  if (kod) kod->SetTextWithoutNotify("");
  // The field has the keyboard at once: Ctrl+V pastes the code without a click first.
  if (kod) engine().ui.Focus(kod);
  if (mesaj) mesaj->text = "Kayıt kodunu buraya yapıştırın, sonra Yükle'ye basın.";
}

void KayitAktar::KodDegisti() {
  if (!kod) return;
  std::string grouped = Grouped(kod->text());
  // Writes back only a changed text, and without notifying, so the field's change handler is not
  // started again by its own correction.
  if (grouped != kod->text()) kod->SetTextWithoutNotify(grouped);
}

void KayitAktar::KoduDene() {
  savecode::Reading reading = savecode::Read(kod ? kod->text() : "");
  if (!reading.ok()) {
    // A refused code also cancels one accepted earlier, so a late confirmation loads nothing.
    pending_.clear();
    waiting_ = false;
    std::string why = savecode::RefusalText(reading.refusal);
    if (mesaj) mesaj->text = "<color=#C0392B>" + why + "</color>";
    engine().log.Info("Kayıt kodu reddedildi: " + why);
    return;
  }
  // The checked entries are held here until Onayla, so later edits of the field do not change what
  // gets loaded.
  pending_ = std::move(reading.entries);
  waiting_ = true;
  if (mesaj) mesaj->text = "Kod geçerli. Onaylarsanız kayıtlı oyunun yerine bu kod yüklenecek.";
  // Without a confirmation dialog the code is loaded at once.
  if (onay)
    onay->Sor();
  else
    Onayla();
}

void KayitAktar::Onayla() {
  // Lets one checked code through once; a second confirmation, or one after Kapat, does nothing.
  if (!waiting_) return;
  waiting_ = false;
  // At the end of this frame the store holds the code's game, and the office starts again from it.
  engine().ReplaceSavedStateAtEndOfFrame(std::move(pending_), scene().index());
  // A moved-from container has no guaranteed content, so it is emptied explicitly.
  pending_.clear();
  engine().log.Info("Kayıt içe aktarıldı");
}

void KayitAktar::SonYedek() {
  std::string code, where;
  if (!engine().app.NewestSaveCode(code, where)) {
    if (mesaj) mesaj->text = "<color=#C0392B>Yedek dosyası bulunamadı.</color>";
    return;
  }
  // Only fills the field; the backup still has to pass KoduDene like a pasted code.
  if (kod) kod->SetTextWithoutNotify(Grouped(code));
  pending_.clear();
  waiting_ = false;
  if (mesaj) mesaj->text = "Son yedek alındı (" + where + "). Yüklemek için Yükle'ye basın.";
}

void KayitAktar::Kapat() {
  // Closing cancels the waiting import, even when there is no panel to hide.
  pending_.clear();
  waiting_ = false;
  if (panel) panel->SetActive(false);
}

void KayitAktar::Bind(Binder& b) {
  b.Field("panel", &panel);
  b.Field("baslik", &baslik);
  b.Field("kod", &kod);
  b.Field("mesaj", &mesaj);
  b.Field("yukleButonu", &yukleButonu);
  b.Field("onay", &onay);
  b.Field("sonYedekButonu", &sonYedekButonu);
  b.Field("saklamaNotu", &saklamaNotu);
  b.Op("DisaAktar", this, &KayitAktar::DisaAktar);
  b.Op("IceAktar", this, &KayitAktar::IceAktar);
  b.Op("KodDegisti", this, &KayitAktar::KodDegisti);
  b.Op("KoduDene", this, &KayitAktar::KoduDene);
  b.Op("Onayla", this, &KayitAktar::Onayla);
  b.Op("SonYedek", this, &KayitAktar::SonYedek);
  b.Op("Kapat", this, &KayitAktar::Kapat);
}

}  // namespace hz
