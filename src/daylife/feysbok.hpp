// Feysbok, the social-network app on the tablet: a cast of people whose liking for the minister rises
// and falls with a few daily moves, and whose mood moves the exchange rates at every new day.
#pragma once
#include <string>
#include <vector>

#include "platform/component.hpp"

namespace hz {

class Saat;
class Label;
class Image;
class Slider;
class BorsaManager;
class Tap;

class Feysbok : public ComponentOf<Feysbok> {
 public:
  static constexpr const char* kTypeName = "Feysbok";

  // What the action buttons pass to IliskiHandle.
  enum butonlar { sakalas = 0, sohbet = 1, flort = 2, kufur = 3, gidikla = 4, tokat = 5 };

  Ref<Saat> saat;
  int hakSayisi = 5;
  Ref<SceneObject> uyariPanel;
  Ref<Label> GunSayisi;
  Ref<Label> KalanHak;
  std::vector<std::string> isimler;
  std::vector<std::string> fotolar;  // pictures of the art folder, one per person
  std::vector<Ref<Slider>> sliders;
  Ref<Image> targetKisiFoto;
  Ref<Label> metin;
  Ref<Label> targetName;
  int seciliAdam = 0;
  Ref<BorsaManager> manager_Borsa;
  Ref<Tap> TapManager;

  void Start() override;

  void AdamSec(int adamNo);
  void YaziTemizle();
  void YeniGun();
  void KurDegisim();
  void IliskiHandle(int butonNo);

  void Bind(Binder& b) override;

 private:
  // One action's outcome: the change of the relationship and the message after the name.
  struct Sonuc {
    float degisim = 0;
    std::string yazi;
    bool isimli = true;  // the message starts with the person's name
    bool yaziVar = true;
    bool rusvetOdendi = false;
  };
  Sonuc Sakalas(float v);
  Sonuc Sohbet(float v);
  Sonuc Flort(float v);
  Sonuc Rusvet(const std::string& isim);

  Slider* SeciliBar() const;
  std::string SeciliIsim() const;
  void HakYaz();
  std::string Sayi(int n) const;

  std::string kur;
  float dusus = 0;
};

}  // namespace hz
