// Which SDL renderer the window draws with. A graphics processor draws the frame for a fraction of the
// processor time, so the window takes an accelerated renderer where one is real; where OpenGL itself
// runs on the processor (llvmpipe, softpipe, swrast) or there is no graphics device at all, SDL's
// software renderer draws only what changed, straight into the window's pixels, and costs far less.
// SDL_RENDER_DRIVER, when set, decides instead.
#pragma once
#include <string>
#include <string_view>

namespace hz {

struct RendererChoice {
  bool software = true;  // SDL's software renderer; otherwise an accelerated one
  std::string driver;    // the SDL render driver asked for by name ("" when SDL picks)
  std::string why;       // for --verbose
};

// True for the OpenGL renderer names of rasterisers that run on the processor.
bool IsSoftwareRasterizer(std::string_view glRenderer);
// Whether the machine has a graphics device (a DRM node or an NVIDIA device below devDir).
bool HasGraphicsDevice(const std::string& devDir = "/dev");
// requested: SDL_RENDER_DRIVER ("" when unset); glRenderer: what OpenGL calls itself on this display
// ("" when it could not be asked).
RendererChoice ChooseRenderer(std::string_view requested, bool graphicsDevice, std::string_view glRenderer);

}  // namespace hz
