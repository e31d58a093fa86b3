// The renderer choice: the rule, apart from SDL so that it is tested with any driver name.
#include "host/desktop/renderer_choice.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace hz {

// Lower case first, then a search anywhere in the name, so "Mesa LLVMpipe" matches as "llvmpipe"
// does.
bool IsSoftwareRasterizer(std::string_view glRenderer) {
  std::string name(glRenderer);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "lavapipe"})
    if (name.find(soft) != std::string::npos) return true;
  return false;
}

bool HasGraphicsDevice(const std::string& devDir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // With the error code a missing dri folder gives an empty loop instead of an exception, and the
  // check for nvidia0 below still runs.
  for (const auto& entry : fs::directory_iterator(fs::path(devDir) / "dri", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
  }
  return fs::exists(fs::path(devDir) / "nvidia0", ec);
}

// The order of the tests matters: a request wins even with no graphics device, and a missing
// device settles it before the OpenGL name is looked at. software starts true, so without a
// request only the last branch, a named renderer that is no processor rasteriser, turns it off.
RendererChoice ChooseRenderer(std::string_view requested, bool graphicsDevice, std::string_view glRenderer) {
  RendererChoice c;
  if (!requested.empty()) {
    c.driver = std::string(requested);
    c.software = requested == "software";
    c.why = "SDL_RENDER_DRIVER asks for " + c.driver;
    return c;
  }
  if (!graphicsDevice) {
    c.why = "no graphics device";
  } else if (glRenderer.empty()) {
    c.why = "OpenGL could not be asked what draws";
  } else if (IsSoftwareRasterizer(glRenderer)) {
    c.why = "OpenGL runs on the processor (" + std::string(glRenderer) + ")";
  } else {
    c.software = false;
    c.why = "a graphics processor draws (" + std::string(glRenderer) + ")";
  }
  return c;
}

}  // namespace hz
