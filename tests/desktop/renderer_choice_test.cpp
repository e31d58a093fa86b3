// The window's renderer: accelerated where a graphics processor draws, SDL's software renderer where
// OpenGL runs on the processor or no graphics device exists, SDL_RENDER_DRIVER over both; told with the
// names that real drivers give.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "host/desktop/renderer_choice.hpp"

namespace hz {
namespace {

// One row of the table: requested, device and gl go into ChooseRenderer, software and driver are
// what must come back.
struct Case {
  const char* requested;
  bool device;
  const char* gl;
  bool software;
  const char* driver;
};

TEST(RendererChoiceTest, AcceleratedOnlyWhereAGraphicsProcessorDraws) {
  // Two accelerated rows carry "LLVM" in the driver's name, so that word alone must not count as
  // software; "llvmpipe" must. A non-empty request wins over both other inputs: "opengl" stays
  // accelerated even with no device.
  const Case cases[] = {
      {"", false, "", true, ""},
      {"", true, "", true, ""},  // OpenGL could not be asked
      {"", true, "llvmpipe (LLVM 15.0.6, 256 bits)", true, ""},
      {"", true, "softpipe", true, ""},
      {"", true, "Software Rasterizer", true, ""},
      {"", true, "Mesa X11 swrast", true, ""},
      {"", true, "SVGA3D; build: RELEASE; LLVM;", false, ""},
      {"", true, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false, ""},
      {"", true, "NVIDIA GeForce RTX 3060/PCIe/SSE2", false, ""},
      {"", true, "AMD Radeon RX 6600 (navi23, LLVM 15.0.7, DRM 3.49, 6.1.0-18-amd64)", false, ""},
      {"opengl", false, "", false, "opengl"},
      {"opengl", true, "llvmpipe (LLVM 15.0.6, 256 bits)", false, "opengl"},
      {"software", true, "NVIDIA GeForce RTX 3060/PCIe/SSE2", true, "software"},
  };
  for (const Case& c : cases) {
    const RendererChoice choice = ChooseRenderer(c.requested, c.device, c.gl);
    EXPECT_EQ(choice.software, c.software) << c.requested << " / " << c.device << " / " << c.gl;
    EXPECT_EQ(choice.driver, c.driver) << c.requested << " / " << c.gl;
    EXPECT_FALSE(choice.why.empty());
  }
}

TEST(RendererChoiceTest, AGraphicsDeviceIsADrmNodeOrAnNvidiaDevice) {
  namespace fs = std::filesystem;
  const fs::path dev = fs::temp_directory_path() / ("hazine-dev-" + std::to_string(getpid()));
  // A process id can come round again, so a folder left by an earlier run is cleared first.
  fs::remove_all(dev);
  fs::create_directories(dev / "dri");
  EXPECT_FALSE(HasGraphicsDevice(dev.string()));
  // The unnamed stream leaves an empty regular file and closes it at once, so the check has to go
  // by names; an entry called by-path is not enough.
  std::ofstream(dev / "dri" / "by-path");
  EXPECT_FALSE(HasGraphicsDevice(dev.string()));
  std::ofstream(dev / "dri" / "renderD128");
  EXPECT_TRUE(HasGraphicsDevice(dev.string()));
  // With the DRM node gone, nvidia0 alone has to turn the answer true.
  fs::remove(dev / "dri" / "renderD128");
  std::ofstream(dev / "nvidia0");
  EXPECT_TRUE(HasGraphicsDevice(dev.string()));
  fs::remove_all(dev);
  // A missing folder must give false rather than throw.
  EXPECT_FALSE(HasGraphicsDevice(dev.string()));
}

}  // namespace
}  // namespace hz
