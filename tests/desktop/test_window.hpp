// A real game window for a test: SDL's dummy video and sound drivers with the software renderer, so it
// runs without a display, its save in a folder of its own, and no ad that plays by itself.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "host/desktop/desktop_host.hpp"

namespace hz {

// A fresh folder under the temporary folder, named after the process and the running test, so tests
// that run side by side never share a save.
inline std::filesystem::path FreshTestFolder(const std::string& prefix) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              (prefix + std::to_string(::getpid()) + "-" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// The window with its save in dir, or nothing with the reason in error.
inline std::unique_ptr<DesktopHost> OpenTestWindow(const std::filesystem::path& dir, std::string& error) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  DesktopOptions options;
  options.store = (dir / "save.db").string();
  options.culture = "tr-TR";
  auto host = std::make_unique<DesktopHost>(options);
  if (!host->Init(error)) return nullptr;
  host->ads().autoPlay = false;
  return host;
}

}  // namespace hz
