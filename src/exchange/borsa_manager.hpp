// The exchange: lira rates of the dollar, the euro, the pound and gold that drift on a 3-second
// ticker, the player's holdings, two-press buying and selling, and the breaking news that jumps a rate.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/component.hpp"

namespace hz {

class Tap;
class Saat;
class UIManager;
class Label;
class Animator;
class InputField;
class Dropdown;
class SoundPlayer;

class BorsaManager : public ComponentOf<BorsaManager> {
 public:
  static constexpr const char* kTypeName = "BorsaManager";

  Ref<Tap> tap;
  Ref<Saat> saat;
  Ref<UIManager> manager_UI;
  float vergiOrani = 0.1f;
  float lastDolarKuru = 1, lastEuroKuru = 1, lastPoundKuru = 1, lastAltınKuru = 30;
  float dolarKuru = 1, euroKuru = 1, poundKuru = 1, altınKuru = 30;
  bool dolarHareket = false, euroHareket = false, poundHareket = false, altınHareket = false;
  Ref<Label> dolarKuruDegisimText;
  Ref<Label> euroKuruDegisimText;
  Ref<Label> poundKuruDegisimText;
  Ref<Label> altınKuruDegisimText;
  Ref<Label> InfoText;
  Ref<Label> RandomEventText;
  Ref<Label> SonDakikaText;
  Ref<Label> dolarText;
  Ref<Label> euroText;
  Ref<Label> poundText;
  Ref<Label> altınText;
  Ref<Tap> TapManager;
  Ref<Animator> SonDakikaButton;
  std::array<float, 4> artisMiktarlari{0.01f, 0.0175f, 0.02f, 0.65f};
  float haliEtkisi = 0;

 private:
  float lastDolar = 0, lastEuro = 0, lastPound = 0, lastAltın = 0;

 public:
  std::vector<float> dolarAlim;
  std::vector<Ref<InputField>> inputFields;
  std::array<Ref<Label>, 4> sahipOlunanMiktarlarText{};
  Ref<Dropdown> dropdownKurSec;
  float toplamDolar = 0, toplamEuro = 0, toplamPound = 0, toplamAltın = 0;

 private:
  bool alInfoGiven = false, satInfoGiven = false;
  float curDolarKuru = 0, curEuroKuru = 0, curPoundKuru = 0, curAltınKuru = 0;

 public:
  std::vector<std::string> DolarDüsüsEvents;
  std::vector<std::string> DolarArtısEvents;
  std::vector<std::string> EuroDüsüsEvents;
  std::vector<std::string> EuroArtısEvents;
  std::vector<std::string> PoundDüsüsEvents;
  std::vector<std::string> PoundArtisEvents;
  std::vector<std::string> AltınDüsüsEvents;
  std::vector<std::string> AltınArtısEvents;

  void Start() override;
  void Update() override;

  Task BorsaTimer();
  void UpdateDolar();
  void UpdateEuro();
  void UpdatePound();
  void UpdateAltın();
  void UpdateKurTexts();
  void RandomDoviz(float min, float max);
  void RandomBorsa(float min, float max);
  void RandomAltın(float min, float max);

  void DolarAl();
  void DolarSat();
  void ResetCurKur();

  Task RandomBorsaEvents();
  Task UpdateInfoText(float miktar, std::vector<std::string> listName, std::string color, std::string isaret);

  void Bind(Binder& b) override;

 private:
  // The parallel fields of one asset, by its index (0 dollar, 1 euro, 2 pound, 3 gold).
  struct Asset {
    float* kur;
    float* lastKur;
    float* previous;  // the rate at the start of the asset's latest tick
    bool* hareket;
    float* toplam;
    float* cur;
    Ref<Label>* kurText;
    Ref<Label>* degisimText;
  };
  Asset AssetAt(int index);
  // One tick of one asset; gold floors and saves its rate before writing its label.
  void Tick(int index);
  void WriteRateLabel(int index);
  void WriteChange(int index);
  void ShowHolding(int index, float holding);
  void SaveHolding(int index);

  // Two-press trading.
  void BuyQuote(int index, float amount);
  void BuyConfirm(int index);
  void SellQuote(int index, float amount);
  void SellConfirm(int index);
  // The amount the player typed, when it is a finite number in the device's culture.
  bool ReadAmount(float& amount) const;
  int ChosenAsset() const;
  void RefuseUnreadableConfirm();
  // Plays one of the shared sound players (Al, Sat) of the navigation.
  void Play(Ref<SoundPlayer> UIManager::*sound) const;

  std::string Yuvarla(float moneyf) const;
  std::string MiktarHesapla(float mainMoney) const;
  static std::string RoundMoney(const std::string& money);
  std::string General(float value) const;
};

}  // namespace hz
