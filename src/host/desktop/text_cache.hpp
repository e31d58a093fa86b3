// Text with SDL2_ttf: the font at every pixel size the frame asks for, widths for the engine's text
// layout, and each run rendered once in its colour into a texture (only a fade is applied when drawn,
// since tinting while copying is several times slower in the software renderer).
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#include "host/desktop/font_lookup.hpp"
#include "platform/draw_text.hpp"

namespace hz {

class TextCache : public TextMeasurer {
 public:
  TextCache() = default;
  ~TextCache() override;
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  bool Open(const FontFiles& files, std::string& error);
  void SetRenderer(SDL_Renderer* renderer);

  float Width(std::string_view utf8, int px, bool bold) override;
  float LineHeight(int px) override;

  // The texture of a run in the colour rgb (0xRRGGBB). nullptr for an empty run.
  SDL_Texture* Texture(std::string_view text, int px, bool bold, std::uint32_t rgb, int& w, int& h);
  // Forgets textures and widths not used for a while.
  void EndFrame();
  size_t textureCount() const { return textures_.size(); }
  size_t textureBytes() const { return textureBytes_; }
  // Runs rendered since the last EndFrame.
  int renderedThisFrame() const { return renderedThisFrame_; }

 private:
  struct Entry {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    std::uint64_t lastFrame = 0;
  };
  TTF_Font* Font(int px, bool bold);
  const std::string& Key(std::string_view text, int px, bool bold, std::uint32_t rgb = 0);

  SDL_Renderer* renderer_ = nullptr;
  std::vector<char> regularData_, boldData_;
  bool fakeBold_ = false;
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
  std::unordered_map<std::string, Entry> textures_;
  std::unordered_map<std::string, float> widths_;
  std::string key_;  // the last key made
  size_t textureBytes_ = 0;
  std::uint64_t frame_ = 0;
  int renderedThisFrame_ = 0;
};

}  // namespace hz
