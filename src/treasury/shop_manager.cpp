// The minister level shop: the income labels, the price of the next level and its purchase.
#include "treasury/shop_manager.hpp"

#include <cmath>

#include "platform/animator.hpp"
#include "platform/button.hpp"
#include "platform/engine.hpp"
#include "platform/label.hpp"
#include "platform/number_text.hpp"
#include "platform/scene_object.hpp"
#include "platform/sound_player.hpp"
#include "treasury/harcama.hpp"
#include "treasury/money_text.hpp"
#include "treasury/prefs_keys.hpp"
#include "treasury/tap.hpp"

namespace hz {

std::string ShopManager::Yuvarla(float moneyf, bool virgul) const {
  return money::ShopShortText(moneyf, virgul, *engine().culture);
}

void ShopManager::KazancText() {
  if (!TapManager) return;
  std::string text = "Kazanc: + " + Yuvarla(TapManager->addedMoney * TapManager->haliEtkisi, true) + " ₺";
  if (Kazanc) Kazanc->text = text;
  if (MarketKazanc) MarketKazanc->text = text;
}

void ShopManager::ShowPrice() {
  if (priceList.empty() || shopButtonList.empty() || !shopButtonList[0]) return;
  if (Label* label = shopButtonList[0]->FirstLabel()) label->text = Yuvarla(priceList[0], true) + "₺";
}

Image* ShopManager::ButtonImage() const {
  if (shopButtonList.empty() || !shopButtonList[0]) return nullptr;
  return shopButtonList[0]->gameObject->GetComponent<Image>();
}

void ShopManager::Start() {
  if (Image* image = ButtonImage()) buttonPicture_ = image->sprite;
  KazancText();
  if (priceList.empty()) return;
  priceList[0] = engine().prefs.GetFloat(keys::kAddedPrice, 10);
  ShowPrice();
}

// The button dims while the balance does not cover the price (NaN covers nothing).
void ShopManager::Update() {
  Image* image = ButtonImage();
  if (!image || solukResim.empty() || !TapManager || priceList.empty()) return;
  const std::string& picture = TapManager->mainMoney >= priceList[0] ? buttonPicture_ : solukResim;
  if (image->sprite != picture) image->sprite = picture;
}

void ShopManager::Refuse() {
  if (sallanma) sallanma->Play("Salla");
  if (yetersizSes) yetersizSes->Play();
}

void ShopManager::LevelUp() {
  if (!TapManager || priceList.empty()) return;
  const float p = priceList[0];
  // A balance that does not cover the price buys nothing and changes nothing (NaN covers nothing);
  // the button only shakes with the refusal sound.
  if (!(TapManager->mainMoney >= p)) return Refuse();
  engine().log.Info("Level UP!");
  TapManager->BakanLevelAtlat(p);
  if (SceneObject* o = scene().FindWithTag("Harcama"))
    if (auto* harcama = o->GetComponent<Harcama>()) harcama->Goster(p);

  // Up to level 11 a level adds one lira a tap; from 12 on a tenth of the level, times the multiplier.
  const float level = TapManager->bakanLevel;
  if (level < 12)
    TapManager->addedMoney += 1;
  else
    TapManager->addedMoney += level / 10 * TapManager->haliEtkisi;
  engine().prefs.SetFloat(keys::kAddedMoney, TapManager->addedMoney);
  KazancText();

  // The square root is taken of the price rounded to whole lira, halves to the even neighbour.
  const float r = static_cast<float>(numtext::RoundHalfEven(static_cast<double>(p)));
  priceList[0] = p + 3.0f * std::sqrt(r);
  engine().prefs.SetFloat(keys::kAddedPrice, priceList[0]);
  ShowPrice();
}

void ShopManager::Bind(Binder& b) {
  b.Field("TapManager", &TapManager);
  b.Field("Kazanc", &Kazanc);
  b.Field("MarketKazanc", &MarketKazanc);
  b.Field("priceList", &priceList);
  b.Field("shopButtonList", &shopButtonList);
  b.Field("solukResim", &solukResim);
  b.Field("sallanma", &sallanma);
  b.Field("yetersizSes", &yetersizSes);
  b.Op("LevelUp", this, &ShopManager::LevelUp);
  b.Op("KazancText", this, &ShopManager::KazancText);
}

}  // namespace hz
