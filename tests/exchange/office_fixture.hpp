// The office scene with handles on the exchange and its neighbours (treasury, clock, sound bank),
// and the log lines it wrote, for the exchange's tests.
#pragma once
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "daylife/saat.hpp"
#include "exchange/borsa_manager.hpp"
#include "exchange/son_dakika_button.hpp"
#include "host/sim/sim_host.hpp"
#include "platform/animator.hpp"
#include "platform/button.hpp"
#include "platform/label.hpp"
#include "platform/scene_object.hpp"
#include "platform/sound_player.hpp"
#include "shell/ui_manager.hpp"
#include "treasury/tap.hpp"

namespace hz::testing {

inline Color Green() {
  Color c;
  Color::Parse("green", c);
  return c;
}

inline Color Red() {
  Color c;
  Color::Parse("red", c);
  return c;
}

class Office {
 public:
  explicit Office(const char* culture = "tr-TR") {
    host.SetCulture(*Culture::Find(culture));
    host.engine().log.SetSink([this](LogLevel level, std::string_view line) {
      (level == LogLevel::Info ? infoLog : errorLog).emplace_back(line);
    });
  }

  // Loads the office: the exchange's start hook has run its first tick when this returns.
  void Load() {
    ASSERT_TRUE(host.engine().LoadScene(1));
    Scene* scene = host.engine().scene();
    borsa = scene->FindWithTag("BorsaManager")->GetComponent<BorsaManager>();
    ASSERT_NE(borsa, nullptr);
    tap = borsa->tap;
    ui = borsa->manager_UI;
    saat = borsa->saat;
    ASSERT_NE(tap, nullptr);
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(saat, nullptr);
    ASSERT_NE(ui->Al, nullptr);
    ASSERT_NE(ui->Sat, nullptr);
    ASSERT_NE(ui->SonDakikaSound, nullptr);
    ASSERT_NE(borsa->SonDakikaButton, nullptr);
  }

  void Frames(long n) {
    for (long i = 0; i < n; ++i) host.RunFrame(1.0 / 60);
  }

  // A bound field of a component, as scripts see it (private fields included).
  static InspectValue Get(Component* c, const std::string& name) {
    SlotPtr slot = BindingsOf(*c).Field(*c, name);
    EXPECT_NE(slot, nullptr) << name;
    return slot ? slot->Get() : InspectValue{};
  }
  static void Set(Component* c, const std::string& name, const std::string& value) {
    SlotPtr slot = BindingsOf(*c).Field(*c, name);
    ASSERT_NE(slot, nullptr) << name;
    ASSERT_TRUE(slot->SetText(value)) << name << " = " << value;
  }
  static void Call(Component* c, const std::string& op, const std::vector<std::string>& args = {}) {
    const BoundOp* bound = BindingsOf(*c).FindOp(op);
    ASSERT_NE(bound, nullptr) << op;
    std::string error;
    ASSERT_TRUE(bound->call(*c, args, error)) << op << ": " << error;
  }

  // The trade panel as the player uses it: typing fires the field's change event.
  void Type(const std::string& text) { borsa->inputFields[0]->SetTextFromPlayer(text); }
  void Choose(int asset) { borsa->dropdownKurSec->SetValue(asset); }
  bool BuyQuoted() { return Get(borsa, "alInfoGiven").b; }
  bool SellQuoted() { return Get(borsa, "satInfoGiven").b; }
  const std::string& Info() const { return borsa->InfoText->text; }

  float* Rate(int asset) {
    float* rates[] = {&borsa->dolarKuru, &borsa->euroKuru, &borsa->poundKuru, &borsa->altınKuru};
    return rates[asset];
  }
  float* Holding(int asset) {
    float* holdings[] = {&borsa->toplamDolar, &borsa->toplamEuro, &borsa->toplamPound, &borsa->toplamAltın};
    return holdings[asset];
  }

  Prefs& prefs() { return host.prefs(); }
  bool Logged(const std::vector<std::string>& log, const std::string& line) const {
    for (const auto& l : log)
      if (l == line) return true;
    return false;
  }
  // Every float of the store is a number: nothing the player typed may poison the saved game.
  bool StoreIsFinite() {
    for (const auto& [key, value] : prefs().Entries())
      if (value.type == PrefType::Float && !std::isfinite(value.f)) return false;
    return true;
  }

  SimHost host;
  BorsaManager* borsa = nullptr;
  Tap* tap = nullptr;
  UIManager* ui = nullptr;
  Saat* saat = nullptr;
  std::vector<std::string> infoLog, errorLog;
};

}  // namespace hz::testing
