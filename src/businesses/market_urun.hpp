// A business card of the market app: purchase, income cycle and upgrades of one business. What the
// business is, says and yields is its type's row of the catalogue (businesses/isletme_turu.hpp, 0
// currency kiosk ... 8 jeweller); every number a card keeps lives in the saved state under keys that
// carry its type, so a bought business survives a restart.
#pragma once
#include <string>
#include <string_view>

#include "platform/component.hpp"

namespace hz {

class BorsaManager;
class Image;
class Label;
class ShopManager;
class Slider;
class Tap;
class TavukController;
class UIManager;

class MarketUrun : public ComponentOf<MarketUrun> {
 public:
  static constexpr const char* kTypeName = "MarketUrun";

  int type = 0;
  float baslangicPara = 1;
  float baslangicYuklenmeSuresi = 10000;
  float fiyat = 1;
  Ref<BorsaManager> borsaManager;
  Ref<SceneObject> satinAlinanUrun;
  Ref<SceneObject> SatinAlButon;
  Ref<SceneObject> GelistirButon;
  Ref<Image> image;
  Ref<Label> title;
  Ref<Label> description;
  Ref<Label> levelText;
  Ref<Label> fiyatText;
  Ref<Label> upgradeFiyatText;
  Ref<Slider> slider;
  Ref<TavukController> tavukController;
  Ref<Label> bilgiText;

  void Start() override;
  void Update() override;

  // The card's one button action: buys the business, or upgrades it once bought.
  void LevelUP();

  void Bind(Binder& b) override;
  // Scene data names the component by "type", so a card's business type is given as "businessType".
  bool UsesKey(std::string_view key) const override { return key == "businessType"; }
  bool Configure(const nlohmann::json& entry, std::string& error) override;

 private:
  void ShowCost(float price);
  Ref<Tap> tapManager;
  Ref<UIManager> uiManager;

 public:
  Ref<ShopManager> managerShop;

 private:
  bool satinAlindi = false;
  float level = 0;

 public:
  float beklemeT = 0;

 private:
  TaskHandle bekleHandle;
  // The live info line is rewritten on every frame; its text is only composed again when something
  // it shows has changed, so an idle office does not format numbers sixty times a second.
  struct LiveInputs {
    float level, multiplier, baslangicPara, egg, cycle;
    int type;
    const void* culture;
    bool operator==(const LiveInputs&) const = default;
  };
  LiveInputs liveInputs_{};
  std::string liveText_;
  bool liveValid_ = false;
  const std::string& CachedLiveInfo();

  Task bekle();
  void SatinAl();
  void Gelistir();
  void Kazandir();
  // The cycle length at the current level: the base cycle over the fourth root of the level.
  float CycleLength() const;
  std::string StaticInfo() const;
  std::string LiveInfo() const;
  void ShowInfo(const std::string& text);
  void ShowBought();
  void RaiseCarpet();
  float Multiplier() const;
  std::string Yuvarla(float moneyf, bool hali) const;
  std::string General(float value) const;
};

}  // namespace hz
