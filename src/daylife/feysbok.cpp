// Feysbok: picking a person, the six actions with their chances and messages, the bribe, and the
// daily reset of the moves with the relationships' push on the four rates.
#include "daylife/feysbok.hpp"

#include "daylife/saat.hpp"
#include "exchange/borsa_manager.hpp"
#include "platform/button.hpp"
#include "platform/engine.hpp"
#include "platform/label.hpp"
#include "platform/number_text.hpp"
#include "platform/scene_object.hpp"
#include "treasury/prefs_keys.hpp"
#include "treasury/tap.hpp"

namespace hz {
namespace {

constexpr float kRusvet = 250000;
constexpr int kGunlukHak = 5;
static_assert(keys::kHakSayisiRange.lowest == 0 && keys::kHakSayisiRange.highest == kGunlukHak);

}  // namespace

std::string Feysbok::Sayi(int n) const {
  return numtext::Integer(n, *engine().culture);
}

void Feysbok::HakYaz() {
  if (KalanHak) KalanHak->text = "Kalan Hak: " + Sayi(hakSayisi);
}

Slider* Feysbok::SeciliBar() const {
  if (seciliAdam < 0 || static_cast<size_t>(seciliAdam) >= sliders.size()) return nullptr;
  return sliders[static_cast<size_t>(seciliAdam)];
}

std::string Feysbok::SeciliIsim() const {
  if (seciliAdam < 0 || static_cast<size_t>(seciliAdam) >= isimler.size()) return {};
  return isimler[static_cast<size_t>(seciliAdam)];
}

void Feysbok::Start() {
  auto& prefs = engine().prefs;
  // A day gives kGunlukHak moves and each action takes one: no other count can be saved.
  hakSayisi = prefs.GetInt(keys::kHakSayisi, kGunlukHak, keys::kHakSayisiRange);
  // Only the number: "Kalan Hak: " comes with the first action or the next day.
  if (KalanHak) KalanHak->text = Sayi(hakSayisi);
  // The bars must hold the saved relationships before the clock's first new day reads them.
  for (size_t i = 0; i < sliders.size(); ++i)
    if (sliders[i]) sliders[i]->SetValue(prefs.GetFloat(keys::Iliski(static_cast<int>(i)), 50));
}

void Feysbok::AdamSec(int adamNo) {
  if (adamNo < 0) return;
  auto i = static_cast<size_t>(adamNo);
  if (i >= isimler.size() && i >= fotolar.size()) return;
  seciliAdam = adamNo;
  if (targetKisiFoto && i < fotolar.size()) targetKisiFoto->sprite = fotolar[i];
  if (targetName && i < isimler.size()) targetName->text = isimler[i];
}

void Feysbok::YaziTemizle() {
  if (metin) metin->text.clear();
}

void Feysbok::YeniGun() {
  hakSayisi = kGunlukHak;
  engine().prefs.SetInt(keys::kHakSayisi, hakSayisi);
  HakYaz();
  KurDegisim();
}

void Feysbok::KurDegisim() {
  if (!manager_Borsa) return;
  float* kurlar[4] = {&manager_Borsa->dolarKuru, &manager_Borsa->euroKuru, &manager_Borsa->poundKuru,
                      &manager_Borsa->altınKuru};
  for (size_t i = 0; i < 4 && i < sliders.size(); ++i) {
    if (!sliders[i]) continue;
    float v = sliders[i]->value();
    float& kurR = *kurlar[i];
    if (v > 50) {
      kurR = kurR + v / -500.0f;
    } else if (v < 50) {
      // The pound reacts half as much to a cold relationship.
      float bolen = i == 2 ? 1000.0f : 500.0f;
      kurR = kurR + (100 - v) / bolen;
    }
  }
  manager_Borsa->UpdateKurTexts();
}

Feysbok::Sonuc Feysbok::Sakalas(float v) {
  int r = engine().random.Range(1, 101);
  bool guldu = v == 0 ? r < 10 : r < v;
  if (guldu) return {10, "sakana guldu. <color=green>+10</color>"};
  return {-10, "sakana gulmedi... <color=red>-10</color>"};
}

Feysbok::Sonuc Feysbok::Sohbet(float v) {
  int r = engine().random.Range(1, 71);
  bool konustu = v == 0 ? r < 10 : r < v;
  if (konustu) return {10, "ile sohbet ettiniz. <color=green>+10</color>"};
  return {-10, "sohbet etmek istemedi. <color=red>-10</color>"};
}

Feysbok::Sonuc Feysbok::Flort(float v) {
  // Below 70 nobody takes it kindly, and no luck is needed to find out.
  if (v < 70) return {-30, "suratiniza tokat atti!. <color=red>-30</color>"};
  int r = engine().random.Range(1, 101);
  if (r < v - 10) return {20, "yanaginizdan optu! <color=green>+20</color>"};
  return {-20, "umursamiyor. <color=red>-20</color>"};
}

Feysbok::Sonuc Feysbok::Rusvet(const std::string& isim) {
  if (!TapManager || !(TapManager->mainMoney > kRusvet))
    return {0, "<color=red>RUSVET ICIN YETERLI PARANIZ YOK. (250B)</color>", false};

  // The first four people hold the rates; a name decides who is who, the first match winning.
  int kimin = -1;
  for (int i = 0; i < 4 && static_cast<size_t>(i) < isimler.size(); ++i)
    if (isimler[static_cast<size_t>(i)] == isim) {
      kimin = i;
      break;
    }
  if (kimin >= 0 && manager_Borsa) {
    switch (kimin) {
      case 0:
        manager_Borsa->dolarKuru = manager_Borsa->dolarKuru - 0.25f;
        kur = "dolar";
        dusus = 0.25f;
        break;
      case 1:
        manager_Borsa->euroKuru = manager_Borsa->euroKuru - 0.25f;
        kur = "euro";
        dusus = 0.25f;
        break;
      case 2:
        manager_Borsa->poundKuru = manager_Borsa->poundKuru - 0.25f;
        kur = "pound";
        dusus = 0.25f;
        break;
      default:
        manager_Borsa->altınKuru = manager_Borsa->altınKuru - 10.0f;
        kur = "altın";
        dusus = 10.0f;
        break;
    }
  }
  Sonuc sonuc{10, ""};
  sonuc.rusvetOdendi = true;
  if (kimin >= 0) {
    sonuc.yazi = "rusveti kabul etti ve " + kur + " " + numtext::General(dusus, *engine().culture) +
                 " ₺ dustu. <color=green>+10</color>";
  } else {
    // Someone without a rate of their own takes the money all the same, but moves no rate: the message
    // must not report an earlier bribe's drop.
    sonuc.yazi = "rusveti kabul etti. <color=green>+10</color>";
  }
  return sonuc;
}

void Feysbok::IliskiHandle(int butonNo) {
  Slider* bar = SeciliBar();
  if (!bar) return;
  if (hakSayisi <= 0) {
    if (uyariPanel) uyariPanel->SetActive(true);
    return;
  }
  hakSayisi = hakSayisi - 1;
  engine().prefs.SetInt(keys::kHakSayisi, hakSayisi);
  HakYaz();

  const std::string isim = SeciliIsim();
  float v = bar->value();
  Sonuc sonuc;
  switch (butonNo) {
    case sakalas:
      sonuc = Sakalas(v);
      break;
    case sohbet:
      sonuc = Sohbet(v);
      break;
    case flort:
      sonuc = Flort(v);
      break;
    case kufur:
      sonuc = {-25, "size cok sinirlendi. <color=red>-25</color>"};
      break;
    case gidikla:
      sonuc = Rusvet(isim);
      break;
    case tokat:
      sonuc = {-40, "sizden dayak yedi. <color=red>-40</color>"};
      break;
    default:
      sonuc = {0, "", true, false};
      break;
  }
  if (sonuc.yaziVar && metin) metin->text = sonuc.isimli ? isim + sonuc.yazi : sonuc.yazi;
  if (sonuc.degisim != 0) bar->SetValue(bar->value() + sonuc.degisim);
  if (sonuc.rusvetOdendi) TapManager->DecreaseMoney(kRusvet);
  engine().prefs.SetFloat(keys::Iliski(seciliAdam), bar->value());
}

void Feysbok::Bind(Binder& b) {
  b.Field("saat", &saat);
  b.Field("hakSayisi", &hakSayisi);
  b.Field("uyariPanel", &uyariPanel);
  b.Field("GunSayisi", &GunSayisi);
  b.Field("KalanHak", &KalanHak);
  b.Field("isimler", &isimler);
  b.Field("fotolar", &fotolar);
  b.Field("sliders", &sliders);
  b.Field("targetKisiFoto", &targetKisiFoto);
  b.Field("metin", &metin);
  b.Field("targetName", &targetName);
  b.Field("seciliAdam", &seciliAdam);
  b.Field("manager_Borsa", &manager_Borsa);
  b.Field("TapManager", &TapManager);
  b.Property("kur", this, [](const Feysbok& self) { return InspectValue::Text(self.kur); });
  b.Property("dusus", this, [](const Feysbok& self) { return InspectValue::Float(self.dusus); });
  b.Op("AdamSec", this, &Feysbok::AdamSec);
  b.Op("YaziTemizle", this, &Feysbok::YaziTemizle);
  b.Op("YeniGun", this, &Feysbok::YeniGun);
  b.Op("KurDegisim", this, &Feysbok::KurDegisim);
  b.Op("IliskiHandle", this, &Feysbok::IliskiHandle);
}

}  // namespace hz
