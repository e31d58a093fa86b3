// A frame as a list of draw commands: pictures, rounded rectangles, text runs and clip rectangles in
// screen pixels, with colour and alpha already worked out. The engine builds the list from the scene
// (world objects by sorting layer through the main camera, dimmed by the office light, then the widgets
// by canvas order); a host only executes it, so the desktop window and a browser canvas show the same.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/art_id.hpp"
#include "platform/draw_art.hpp"
#include "platform/draw_changes.hpp"
#include "platform/draw_text.hpp"
#include "platform/text_arena.hpp"
#include "platform/vec.hpp"

namespace hz {

class Component;
class Engine;
struct AdCardLook;
class Label;
class Scene;
class SceneObject;
class SpriteRenderer;
class Slider;
struct UiNode;
struct Viewport;
struct WorldView;

enum class DrawOp : std::uint8_t {
  Image,      // a picture by id, stretched (or 9-sliced) into rect
  RoundRect,  // a filled rectangle with rounded corners
  Text,       // one run of text in one style, its top left at rect's corner
  PushClip,   // later commands draw only inside rect (within the clip already open)
  PopClip,
};

struct DrawCommand {
  DrawOp op = DrawOp::Image;
  bool flipX = false, flipY = false;
  bool bold = false;      // Text
  Rect rect;              // screen pixels, before rotation
  Color color;            // tint (multiplies the picture) or fill colour, alpha included
  float rotation = 0;     // degrees clockwise on the screen, about origin
  Vec2 origin;            // screen point the rotation turns about
  ArtId image;            // Image: the art name's id in the list's table (DrawList::NameOf)
  Insets slices;          // Image: 9-slice borders in 1x picture pixels (none: plain stretch)
  float sliceScale = 1;   // Image: screen pixels per picture pixel of the borders
  float radius = 0;       // RoundRect: corner radius in pixels
  int px = 0;             // Text: font size in pixels
  std::string_view text;  // Text: UTF-8, one line, in the list's texts (DrawList::Keep)
  // Pictures compare by id: commands of one table's lists.
  friend bool operator==(const DrawCommand& a, const DrawCommand& b);
  // The screen area the command can touch (its rectangle, turned).
  Rect Bounds() const;
};

// A frame's commands with what they refer to: the table their picture ids come from (the builder's,
// which outlives its lists) and the letters of their texts, which the list owns. A copy keeps texts of
// its own; a move or swap keeps the texts where they are, so the commands' views stay valid.
struct DrawList {
  Vec2 screen;              // the whole window
  Rect viewport;            // the game's part of it; bars in the list cover the rest
  Color clear{0, 0, 0, 1};  // the camera's background
  std::vector<DrawCommand> commands;
  const ArtNames* art = nullptr;

  DrawList() = default;
  DrawList(const DrawList& other);
  DrawList& operator=(const DrawList& other);
  DrawList(DrawList&&) noexcept = default;
  DrawList& operator=(DrawList&&) noexcept = default;

  // No commands and no texts, before the list is built again.
  void Clear();
  // A text for a command of this list, alive until the list is cleared.
  std::string_view Keep(std::string_view text) { return texts_.Keep(text); }
  const TextArena& texts() const { return texts_; }
  // The art name of a picture command (empty for another command, or without a table).
  std::string_view NameOf(const DrawCommand& c) const {
    return art ? art->NameOf(c.image) : std::string_view{};
  }
  // Lists of different tables compare their pictures by name.
  friend bool operator==(const DrawList& a, const DrawList& b);

 private:
  TextArena texts_;
};

// A shown label as the widgets lay it out: the rectangle its text is laid out in, the area the text's
// lines take there (as measured with the host's font, after the readable floor and shrink-to-fit), and the
// plate it is drawn on: the picture or shape of the nearest widget at or above it, or the screen.
struct LaidOutLabel {
  const SceneObject* object = nullptr;
  Rect box, ink, plate;
};

// World conventions: a SpriteRenderer's picture fills `size` world units with its `pivot` (fractions of
// the picture, (0, 0) its bottom left) on the object; a WorldText's letters are characterSize x
// fontSize / 10 world units high; particles are `size` units across their picture's longer side.
class DrawListBuilder {
 public:
  DrawListBuilder(std::string artDir, TextMeasurer& measurer);

  // The frame of the engine's current scene at engine.screen, with the ad card over everything while
  // the ad service plays a video in the window, placed in the engine's viewport of the window with bars
  // in the camera's bar colour around it.
  void Build(const Engine& engine, DrawList& out);
  // A small note of the host under the clock, over the game but out of the way of its buttons (that
  // saving is paused, for one).
  void AddNotice(DrawList& out, const std::string& text);

  // Every label the widgets show now, laid out as Build lays it out (for the tests and the runner that
  // look for a text spilling over its plate).
  std::vector<LaidOutLabel> LaidOutLabels(const Engine& engine);

  ArtInfo& art() { return art_; }
  // The names behind the picture ids of this builder's lists.
  const ArtNames& artNames() const { return artNames_; }
  // Text layouts are kept between frames; a layout not used for a while is forgotten.
  size_t cachedLayouts() const { return layouts_.size(); }
  // Every frame built as the first one is, without a look at what changed: the reference that a kept
  // list is compared with. Such a builder leaves the scene's log of changes to the others.
  void KeepNothing() { keepNothing_ = true; }
  // The sprites placed (worked out from their objects) in the last frame built: none in a frame where
  // nothing moved or changed.
  size_t spritesPlaced() const { return spritesPlaced_; }
  // The sprites kept placed between frames: those whose pictures lie on the screen.
  size_t spritesKept() const { return kept_.size(); }

 private:
  // Where a renderer's commands go among the world's: by sorting layer, then order, then its place in
  // the scene's order (its object's, then its own on the object).
  struct SortKey {
    int layer = 0, order = 0;
    std::uint64_t place = 0;
    friend bool operator<(const SortKey& a, const SortKey& b) {
      if (a.layer != b.layer) return a.layer < b.layer;
      if (a.order != b.order) return a.order < b.order;
      return a.place < b.place;
    }
  };
  struct LayoutEntry {
    TextLayout layout;
    std::uint64_t lastFrame = 0;
  };
  // A world text's or particle system's commands of this frame (in scratch_).
  struct WorldItem {
    SortKey key;
    size_t first, count;
  };
  // A sprite whose picture lies on the screen, placed when it last changed. Whether it is shown, and its
  // colour, are read again on every frame (an animation fades it without a word); a sprite off the
  // screen is kept nowhere.
  struct KeptSprite {
    SortKey key;
    const SpriteRenderer* renderer = nullptr;
    DrawCommand command;
  };
  // What every picture's place depends on beside its own object: the camera and the screen.
  struct ViewKey {
    Vec3 eye;
    float ppu = 0;
    Vec2 screen;
    const void* scene = nullptr;
  };

  void BuildWorld(const Engine& engine, DrawList& out);
  // The kept sprites brought up to date: all of them placed anew, or only those the scene's log names.
  void KeepSprites(const Scene& scene, const WorldView& view, bool whole);
  void PlaceAllSprites(const Scene& scene, const WorldView& view);
  void PlaceChangedSprites(const Scene& scene, const WorldView& view);
  // The sprite's command when its picture lies on the screen (false: it draws nothing there).
  bool Place(const Scene& scene, const WorldView& view, const SpriteRenderer& sprite, KeptSprite& into);
  void PlaceTextsAndParticles(const Engine& engine, const WorldView& view, DrawList& out);
  void BuildUi(const Engine& engine, DrawList& out);
  void DrawUiNode(const Engine& engine, const UiNode& node, DrawList& out);
  void DrawSlider(const Slider& slider, Rect rect, float k, float alpha, DrawList& out);
  void DrawOpenDropdown(const Engine& engine, DrawList& out);
  void DrawAdCard(const AdCardLook& look, float secondsLeft, DrawList& out);
  static void PlaceInWindow(const Viewport& viewport, Color bars, Color trim, DrawList& out);
  const TextLayout& LabelLayout(const Engine& engine, const Label& label, Rect rect);
  bool PlateOf(const Engine& engine, const SceneObject* o, Rect& plate);
  // The layout of a text in a box, kept between frames (the base colour's alpha is applied when drawn).
  const TextLayout& Layout(std::string_view text, bool rich, Color base, bool bold, const TextBox& box);
  // The runs go to `into` (the list's commands, or the world's until they are sorted), their letters
  // to the list's texts.
  void EmitText(const TextLayout& layout, Vec2 topLeft, float alpha, bool flipX, bool flipY, DrawList& out,
                std::vector<DrawCommand>& into, float rotation = 0, Vec2 origin = {});
  void EmitImage(const std::string& sprite, Rect rect, Color color, float uiScale, bool flipX, bool flipY,
                 DrawList& out);
  void Forget();
  // The picture's id, and its 9-slice borders read once for each id.
  ArtId Picture(std::string_view sprite, Insets* slices = nullptr);

  ArtInfo art_;
  ArtNames artNames_;
  std::vector<Insets> slicesById_;
  Vec2 CaretPlace(const TextLayout& layout, size_t index, bool bold);
  TextMeasurer& measurer_;
  std::unordered_map<std::string, LayoutEntry> layouts_;
  std::string layoutKey_;
  std::uint64_t frame_ = 0;
  std::vector<DrawCommand> scratch_;
  std::vector<WorldItem> items_;
  std::vector<KeptSprite> kept_, fresh_, merged_;  // kept_ in the order of their keys
  std::unordered_map<const Component*, SortKey> keptKeys_;
  DrawChangeLog::Changes changes_;
  std::uint64_t changeReader_ = 0;
  bool keepNothing_ = false;
  size_t spritesPlaced_ = 0;
  ViewKey viewKey_;
  std::unordered_map<const SceneObject*, Rect> areaRects_;             // slider areas of this walk
  std::unordered_map<const SceneObject*, const Slider*> sliderParts_;  // their fills and handles
};

}  // namespace hz
