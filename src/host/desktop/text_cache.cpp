// Fonts, text widths and text textures.
#include "host/desktop/text_cache.hpp"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>

namespace hz {
namespace {

// Measures text and renders it into SDL textures, keeping fonts, widths and textures in maps so
// that repeated text costs only a lookup. Open loads the font bytes, from which sizes are opened
// on first use. Width and Texture share one key buffer and one set of fonts, and Texture gives
// nothing until SetRenderer has supplied a renderer. EndFrame advances the frame counter by which
// unused textures age out.
constexpr std::uint64_t kTextureLifetime = 300;  // frames
constexpr size_t kMaxWidths = 20000;

bool ReadFile(const std::string& path, std::vector<char>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !out.empty();
}

}  // namespace

TextCache::~TextCache() {
  for (auto& [key, e] : textures_) SDL_DestroyTexture(e.texture);
  for (auto& [key, font] : fonts_) TTF_CloseFont(font);
}

bool TextCache::Open(const FontFiles& files, std::string& error) {
  if (files.regular.empty()) {
    error = "no font with the Turkish letters and the lira sign was found (install fonts-dejavu-core)";
    return false;
  }
  if (!ReadFile(files.regular, regularData_)) {
    error = "cannot read the font " + files.regular;
    return false;
  }
  // A missing or unreadable bold file is no error: the regular bytes stand in and the bold style
  // is synthesised when a size is opened.
  fakeBold_ = files.bold.empty() || files.bold == files.regular || !ReadFile(files.bold, boldData_);
  if (fakeBold_) boldData_ = regularData_;
  return true;
}

void TextCache::SetRenderer(SDL_Renderer* renderer) {
  // Textures belong to the renderer that made them, so the old one must still exist here. Fonts
  // and widths do not depend on it and stay.
  for (auto& [key, e] : textures_) SDL_DestroyTexture(e.texture);
  textures_.clear();
  textureBytes_ = 0;
  renderer_ = renderer;
}

// Written into one buffer kept for the purpose: a frame looks up every text it shows, and a lookup then
// costs no allocation.
const std::string& TextCache::Key(std::string_view text, int px, bool bold, std::uint32_t rgb) {
  // "Ab" at 16 bold with rgb 255 gives "Ab", a zero byte, then "16b255"; the letter keeps the two
  // numbers apart. The next call overwrites the returned reference.
  key_.assign(text);
  key_.push_back('\0');
  char digits[16];
  key_.append(digits, std::to_chars(digits, digits + sizeof digits, px).ptr);
  key_.push_back(bold ? 'b' : 'r');
  key_.append(digits, std::to_chars(digits, digits + sizeof digits, rgb).ptr);
  return key_;
}

TTF_Font* TextCache::Font(int px, bool bold) {
  px = std::max(1, std::min(px, 600));
  auto it = fonts_.find({px, bold});
  if (it != fonts_.end()) return it->second;
  const auto& data = bold ? boldData_ : regularData_;
  // SDL reads these bytes in place, so the data must stay unchanged while the font is open.
  SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
  TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, px) : nullptr;
  if (font) {
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    if (bold && fakeBold_) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
  }
  // A failed open is stored as null too, so that size is not tried again.
  fonts_[{px, bold}] = font;
  return font;
}

float TextCache::Width(std::string_view utf8, int px, bool bold) {
  if (utf8.empty()) return 0;
  const std::string& key = Key(utf8, px, bold);
  if (auto it = widths_.find(key); it != widths_.end()) return it->second;
  TTF_Font* font = Font(px, bold);
  int w = 0, h = 0;
  std::string text(utf8);
  if (font) TTF_SizeUTF8(font, text.c_str(), &w, &h);
  // Widths carry no age, so the whole map is dropped once it exceeds the limit.
  if (widths_.size() > kMaxWidths) widths_.clear();
  widths_.emplace(Key(utf8, px, bold), static_cast<float>(w));
  return static_cast<float>(w);
}

float TextCache::LineHeight(int px) {
  TTF_Font* font = Font(px, false);
  return font ? static_cast<float>(TTF_FontHeight(font)) : static_cast<float>(px);
}

SDL_Texture* TextCache::Texture(std::string_view text, int px, bool bold, std::uint32_t rgb, int& w, int& h) {
  if (text.empty() || !renderer_) return nullptr;
  auto it = textures_.find(Key(text, px, bold, rgb));
  if (it == textures_.end()) {
    Entry e;
    ++renderedThisFrame_;
    if (TTF_Font* font = Font(px, bold)) {
      // The casts keep the low byte: 0xFF8000 gives 255, 128, 0.
      SDL_Color colour{static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb),
                       255};
      SDL_Surface* surface =
          TTF_RenderUTF8_Blended(font, std::string(text).c_str(), colour);  // once per new run
      if (surface) {
        e.texture = SDL_CreateTextureFromSurface(renderer_, surface);
        e.w = surface->w;
        e.h = surface->h;
        SDL_FreeSurface(surface);
        if (e.texture) SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
        textureBytes_ += static_cast<size_t>(e.w) * static_cast<size_t>(e.h) * 4;
      }
    }
    // key_ still holds this run's key because Font does not touch it. Failed renders are stored as
    // well, with a null texture.
    it = textures_.emplace(key_, e).first;
  }
  it->second.lastFrame = frame_;
  w = it->second.w;
  h = it->second.h;
  return it->second.texture;
}

void TextCache::EndFrame() {
  ++frame_;
  renderedThisFrame_ = 0;
  if (frame_ % kTextureLifetime != 0) return;
  for (auto it = textures_.begin(); it != textures_.end();) {
    // At frame 600 a texture last used at 299 goes (599 < 600), while one used at 300 stays until
    // the sweep at 900.
    if (it->second.lastFrame + kTextureLifetime < frame_) {
      SDL_DestroyTexture(it->second.texture);
      textureBytes_ -= static_cast<size_t>(it->second.w) * static_cast<size_t>(it->second.h) * 4;
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace hz
