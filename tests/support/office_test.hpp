// The office scene on a headless host, as the component tests load it: the treasury, the exchange and
// the shell's manager at hand, any other component found by its object's path or tag.
#pragma once
#include <string>

#include <gtest/gtest.h>

#include "exchange/borsa_manager.hpp"
#include "host/sim/sim_host.hpp"
#include "platform/scene.hpp"
#include "platform/scene_object.hpp"
#include "shell/ui_manager.hpp"
#include "treasury/tap.hpp"

namespace hz {

class OfficeTest : public ::testing::Test {
 protected:
  // Loads (or loads again) the office from the store and finds its managers; a missing one fails the
  // test here, with its name, instead of crashing it later.
  void LoadOffice() {
    ASSERT_TRUE(host.engine().LoadScene(1));
    tap = Tagged<Tap>("TapManager");
    borsa = Tagged<BorsaManager>("BorsaManager");
    ui = Tagged<UIManager>("UImanager");
    ASSERT_TRUE(tap && borsa && ui);
  }
  // The component of type T on the object at `path` ("Managers/Mood").
  template <class T>
  T* At(const std::string& path) {
    return Found<T>(host.engine().scene()->FindByPath(path), "at " + path);
  }
  template <class T>
  T* Tagged(const std::string& tag) {
    return Found<T>(host.engine().scene()->FindWithTag(tag), "tagged " + tag);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) host.RunFrame(1.0 / 60);
  }

  SimHost host;
  Tap* tap = nullptr;
  BorsaManager* borsa = nullptr;
  UIManager* ui = nullptr;

 private:
  template <class T>
  static T* Found(SceneObject* object, const std::string& where) {
    T* component = object ? object->GetComponent<T>() : nullptr;
    if (!component) ADD_FAILURE() << "the office has no " << T::kTypeName << " " << where;
    return component;
  }
};

}  // namespace hz
