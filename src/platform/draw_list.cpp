// Builds a frame's draw commands from the scene: the world through the main camera, then the widgets.
#include "platform/draw_list.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <typeinfo>

#include "platform/ad_card.hpp"
#include "platform/button.hpp"
#include "platform/camera.hpp"
#include "platform/engine.hpp"
#include "platform/label.hpp"
#include "platform/light2d.hpp"
#include "platform/particle_system.hpp"
#include "platform/rect_transform.hpp"
#include "platform/renderer.hpp"
#include "platform/scene_object.hpp"
#include "platform/utf8.hpp"

namespace hz {

// The world as the main camera sees it.
struct WorldView {
  Vec3 eye;
  float ppu = 100;
  Vec2 screen;
  Vec2 ToScreen(float x, float y) const {
    // World y grows upward and screen y downward, hence the minus: at 100 pixels per unit on a
    // screen 800 high, a point one unit above the eye lands at y 300.
    return {screen.x / 2 + (x - eye.x) * ppu, screen.y / 2 - (y - eye.y) * ppu};
  }
};

namespace {

// Turns the scene into a flat list of draw commands in painting order: the world, the widgets, the
// open dropdown, then the advertisement card. World renderers write into a scratch list, and the
// span of each is sorted by layer, order and scene place before it moves to the output. Widgets
// keep the order in which the interface walk gives them. Text from every source shares one cache
// of layouts, aged by a frame counter. A notice has to be added after Build, which clears the list
// and sets the screen size that places it.
constexpr float kPi = 3.14159265f;
// A layout not asked for in this many frames is dropped (old treasury amounts, closed apps).
constexpr std::uint64_t kLayoutLifetime = 600;

const Color kPaper{0xFF / 255.f, 0xFD / 255.f, 0xF7 / 255.f, 1};
const Color kNavy{0x1E / 255.f, 0x2A / 255.f, 0x44 / 255.f, 1};

// The comparisons are strict, so rectangles that only share an edge do not overlap.
bool Overlaps(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The smallest rectangle holding both.
Rect Union(const Rect& a, const Rect& b) {
  float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

// The raw bytes go into the key, so two values match only when their bytes do. T has to be
// trivially copyable and free of padding for that to hold.
template <class T>
void AppendBytes(std::string& key, const T& value) {
  char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  key.append(bytes, sizeof(T));
}

// A widget mirrored by the scales above it (the floor button turns upside down on the lower floor).
void MirrorOf(const SceneObject* o, bool& flipX, bool& flipY) {
  // Two negative scales on the way up cancel out. The walk ends at the first ancestor without a
  // rectangle, so scales outside the widget tree do not count.
  flipX = flipY = false;
  for (; o && WidgetPartsOf(*o).rect; o = o->parent()) {
    if (o->localScale.x < 0) flipX = !flipX;
    if (o->localScale.y < 0) flipY = !flipY;
  }
}

DrawCommand PushClip(Rect r) {
  DrawCommand cmd;
  cmd.op = DrawOp::PushClip;
  cmd.rect = r;
  return cmd;
}

DrawCommand PopClip() {
  DrawCommand cmd;
  cmd.op = DrawOp::PopClip;
  return cmd;
}

DrawCommand Shape(Rect r, Color color, float radius = 0) {
  DrawCommand cmd;
  cmd.op = DrawOp::RoundRect;
  cmd.rect = r;
  cmd.color = color;
  cmd.radius = radius;
  return cmd;
}

Color Dimmed(Color c, float light) {
  return {c.r * light, c.g * light, c.b * light, c.a};
}

float GlobalLight(const Scene& scene) {
  // An object's light is its first one, as when the objects are asked in scene order.
  const SceneObject* previous = nullptr;
  for (auto* c : scene.lights()) {
    SceneObject* o = c->gameObject;
    // Only the previous object is remembered, so this relies on an object's lights being
    // neighbours in the list. A second light on the same object is skipped even when the first is
    // disabled.
    if (o == previous) continue;
    previous = o;
    auto* light = static_cast<Light2D*>(c);
    if (light->global && light->enabled && o->ActiveInHierarchy())
      return std::clamp(light->intensity, 0.0f, 1.0f);
  }
  // Without an active global light the scene is drawn at full brightness.
  return 1;
}

// An object's world transform as an axis-aligned scale (signed) and a turn.
struct Pose {
  Vec2 origin;  // screen point of the object
  float scaleX = 1, scaleY = 1;
  float degrees = 0;  // clockwise on the screen
};

Pose PoseOf(const SceneObject& o, const WorldView& view) {
  Affine m = o.LocalToWorld();
  Pose pose;
  pose.origin = view.ToScreen(m.tx, m.ty);
  if (std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f) {
    pose.scaleX = m.a;
    pose.scaleY = m.d;
  } else {
    float len = std::hypot(m.a, m.b);
    pose.scaleX = len;
    pose.scaleY = len > 0 ? (m.a * m.d - m.b * m.c) / len : 0;
    pose.degrees = -std::atan2(m.b, m.a) * 180 / kPi;
  }
  return pose;
}

// The screen rectangle of a picture `size` world units large with its pivot on the pose's origin.
Rect PlaceOnPose(const Pose& pose, Vec2 size, Vec2 pivot, float ppu, bool& flipX, bool& flipY) {
  float x0 = -pivot.x * size.x * pose.scaleX, x1 = (1 - pivot.x) * size.x * pose.scaleX;
  float y0 = -pivot.y * size.y * pose.scaleY, y1 = (1 - pivot.y) * size.y * pose.scaleY;
  flipX = pose.scaleX < 0;
  flipY = pose.scaleY < 0;
  // A negative scale swaps the edges, so they are sorted to keep width and height positive, and
  // the flip flags alone carry the mirroring. With pivot 0.25, width 4 and scale -1 the edges 1
  // and -3 become left -3 and right 1.
  float left = std::min(x0, x1), right = std::max(x0, x1);
  float bottom = std::min(y0, y1), top = std::max(y0, y1);
  return {pose.origin.x + left * ppu, pose.origin.y - top * ppu, (right - left) * ppu, (top - bottom) * ppu};
}

}  // namespace

// Turns the four corners about the origin and takes the box around them: a 10 x 2 picture turned
// by 90 degrees about its centre gives 2 x 10. Culling needs this box, because a turned picture
// can reach the screen while its unturned rectangle lies outside.
Rect DrawCommand::Bounds() const {
  if (rotation == 0) return rect;
  float rad = rotation * kPi / 180, c = std::cos(rad), s = std::sin(rad);
  float xs[4] = {rect.x, rect.x + rect.w, rect.x + rect.w, rect.x};
  float ys[4] = {rect.y, rect.y, rect.y + rect.h, rect.y + rect.h};
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  for (int i = 0; i < 4; ++i) {
    float dx = xs[i] - origin.x, dy = ys[i] - origin.y;
    // With y pointing down, this rotation turns clockwise for a positive angle, as PoseOf delivers
    // it.
    float x = origin.x + dx * c - dy * s, y = origin.y + dx * s + dy * c;
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

namespace {

// Everything but the picture, which the caller compares as the lists' tables allow.
bool SameBesidePicture(const DrawCommand& a, const DrawCommand& b) {
  auto same = [](const Rect& p, const Rect& q) {
    return p.x == q.x && p.y == q.y && p.w == q.w && p.h == q.h;
  };
  return a.op == b.op && same(a.rect, b.rect) && a.color == b.color && a.rotation == b.rotation &&
         a.origin == b.origin && a.flipX == b.flipX && a.flipY == b.flipY && a.slices == b.slices &&
         a.sliceScale == b.sliceScale && a.radius == b.radius && a.text == b.text && a.px == b.px &&
         a.bold == b.bold;
}

}  // namespace

bool operator==(const DrawCommand& a, const DrawCommand& b) {
  return a.image == b.image && SameBesidePicture(a, b);
}

DrawList::DrawList(const DrawList& other) {
  *this = other;
}

DrawList& DrawList::operator=(const DrawList& other) {
  if (this == &other) return *this;
  screen = other.screen;
  viewport = other.viewport;
  clear = other.clear;
  art = other.art;
  texts_.Clear();
  commands = other.commands;
  // The copied commands still look at the other list's letters: they get copies of their own.
  for (DrawCommand& c : commands)
    if (!c.text.empty()) c.text = texts_.Keep(c.text);
  return *this;
}

void DrawList::Clear() {
  commands.clear();
  texts_.Clear();
}

bool operator==(const DrawList& a, const DrawList& b) {
  const Rect &p = a.viewport, &q = b.viewport;
  if (!(a.screen == b.screen) || p.x != q.x || p.y != q.y || p.w != q.w || p.h != q.h ||
      !(a.clear == b.clear) || a.commands.size() != b.commands.size())
    return false;
  if (a.art == b.art) return a.commands == b.commands;
  for (size_t i = 0; i < a.commands.size(); ++i)
    if (!SameBesidePicture(a.commands[i], b.commands[i]) ||
        a.NameOf(a.commands[i]) != b.NameOf(b.commands[i]))
      return false;
  return true;
}

DrawListBuilder::DrawListBuilder(std::string artDir, TextMeasurer& measurer)
    : art_(std::move(artDir)), measurer_(measurer) {}

void DrawListBuilder::Build(const Engine& engine, DrawList& out) {
  ++frame_;
  out.screen = engine.screen;
  out.viewport = {0, 0, engine.screen.x, engine.screen.y};
  out.Clear();
  out.art = &artNames_;
  Camera* cam = engine.MainCamera();
  out.clear = cam ? cam->background : Color{0, 0, 0, 1};
  out.clear.a = 1;
  if (engine.scene()) {
    BuildWorld(engine, out);
    BuildUi(engine, out);
  }
  float secondsLeft = 0;
  if (AdCard::Showing(engine.ads, secondsLeft)) DrawAdCard(engine.adCard.look, secondsLeft, out);
  PlaceInWindow(engine.viewport(), cam ? cam->bars : out.clear, cam ? cam->barTrim : Color{0, 0, 0, 0}, out);
  if (frame_ % kLayoutLifetime == 0) Forget();
}

// The frame moves to its place in the window and the bars go over whatever reaches past its edges (a
// picture half in view), so the window shows exactly the game's rectangle and the bars.
void DrawListBuilder::PlaceInWindow(const Viewport& viewport, Color bars, Color trim, DrawList& out) {
  if (!viewport.Barred()) return;
  const float dx = viewport.area.x, dy = viewport.area.y;
  for (DrawCommand& c : out.commands) {
    c.rect.x += dx;
    c.rect.y += dy;
    c.origin = {c.origin.x + dx, c.origin.y + dy};
  }
  bars.a = 1;
  for (const Rect& bar : viewport.Bars()) out.commands.push_back(Shape(bar, bars));
  // A trim along the game's edges, as a frame's moulding: a band a hundredth of the game's shorter side.
  if (trim.a > 0) {
    const Rect& a = viewport.area;
    const float t = std::max(2.0f, std::round(0.01f * std::min(a.w, a.h)));
    if (a.w < viewport.window.x) {
      out.commands.push_back(Shape({a.x - t, a.y, t, a.h}, trim));
      out.commands.push_back(Shape({a.x + a.w, a.y, t, a.h}, trim));
    } else {
      out.commands.push_back(Shape({a.x, a.y - t, a.w, t}, trim));
      out.commands.push_back(Shape({a.x, a.y + a.h, a.w, t}, trim));
    }
  }
  out.screen = viewport.window;
  out.viewport = viewport.area;
}

// World renderers are told apart by their exact types.
static_assert(std::is_final_v<SpriteRenderer> && std::is_final_v<WorldText> &&
              std::is_final_v<ParticleSystem>);

namespace {

// A renderer's place in the scene's order: its object's, then its own among the object's components.
std::uint64_t PlaceInScene(const Component& component) {
  const SceneObject& o = *component.gameObject;
  std::uint64_t index = 0;
  for (const auto& c : o.components()) {
    if (c.get() == &component) break;
    ++index;
  }
  return o.sceneOrder() << 16 | index;
}

bool Shown(const Component& component) {
  return component.enabled && component.gameObject->ActiveInHierarchy();
}

}  // namespace

void DrawListBuilder::BuildWorld(const Engine& engine, DrawList& out) {
  Camera* cam = engine.MainCamera();
  if (!cam) return;
  const Scene& scene = *engine.scene();
  const WorldView view{cam->gameObject->WorldPosition(), cam->PixelsPerUnit(), engine.screen};
  const float light = GlobalLight(scene);
  const ViewKey key{view.eye, view.ppu, view.screen, &scene};
  // Every picture moves on the screen, or another scene shows.
  const bool moved = key.eye != viewKey_.eye || key.ppu != viewKey_.ppu || key.screen != viewKey_.screen ||
                     key.scene != viewKey_.scene;
  viewKey_ = key;
  KeepSprites(scene, view, moved);
  PlaceTextsAndParticles(engine, view, out);
  // The kept sprites and this frame's texts and particles, each run in the order of its keys, woven
  // together; a sprite hidden or faded out now stays kept for when it shows again.
  auto item = items_.begin();
  auto emitItemsBefore = [&](const SortKey* limit) {
    for (; item != items_.end() && (!limit || item->key < *limit); ++item)
      for (size_t k = 0; k < item->count; ++k) out.commands.push_back(std::move(scratch_[item->first + k]));
  };
  for (const KeptSprite& sprite : kept_) {
    emitItemsBefore(&sprite.key);
    const SpriteRenderer& r = *sprite.renderer;
    if (!Shown(r) || r.color.a <= 0) continue;
    out.commands.push_back(sprite.command);
    out.commands.back().color = Dimmed(r.color, light);
  }
  emitItemsBefore(nullptr);
}

void DrawListBuilder::KeepSprites(const Scene& scene, const WorldView& view, bool whole) {
  spritesPlaced_ = 0;
  if (keepNothing_) return PlaceAllSprites(scene, view);
  // Asked first: a scene that lists its renderers anew (a component was added) tells its log so.
  scene.worldRenderers();
  // The log is read on every frame, so it holds one frame's changes.
  const bool complete = scene.TakeDrawChanges(changeReader_, changes_);
  if (whole || !complete)
    PlaceAllSprites(scene, view);
  else
    PlaceChangedSprites(scene, view);
  changes_.touched.clear();
  changes_.gone.clear();
}

void DrawListBuilder::PlaceAllSprites(const Scene& scene, const WorldView& view) {
  kept_.clear();
  keptKeys_.clear();
  KeptSprite placed;
  for (Component* c : scene.worldRenderers()) {
    const Component& component = *c;
    if (typeid(component) != typeid(SpriteRenderer)) continue;
    if (Place(scene, view, static_cast<const SpriteRenderer&>(component), placed)) kept_.push_back(placed);
  }
  std::sort(kept_.begin(), kept_.end(),
            [](const KeptSprite& a, const KeptSprite& b) { return a.key < b.key; });
  if (!keepNothing_)
    for (const KeptSprite& k : kept_) keptKeys_.emplace(k.renderer, k.key);
}

void DrawListBuilder::PlaceChangedSprites(const Scene& scene, const WorldView& view) {
  // A sprite placed again at its old key (a walker's step) takes its old place in the kept run. The
  // others that changed or went are taken out, found by their keys, in one pass, and those placed
  // again are merged into the kept run in another. Nothing else is looked at.
  auto placeOf = [&](const SortKey& key) {
    return std::lower_bound(kept_.begin(), kept_.end(), key,
                            [](const KeptSprite& s, const SortKey& k) { return s.key < k; });
  };
  bool leaving = false;
  auto takeOut = [&](std::unordered_map<const Component*, SortKey>::iterator it) {
    placeOf(it->second)->renderer = nullptr;
    keptKeys_.erase(it);
    leaving = true;
  };
  for (const Component* c : changes_.gone)
    if (auto it = keptKeys_.find(c); it != keptKeys_.end()) takeOut(it);
  fresh_.clear();
  KeptSprite placed;
  for (SceneObject* o : changes_.touched)
    for (const auto& c : o->components()) {
      const Component& component = *c;
      if (typeid(component) != typeid(SpriteRenderer)) continue;
      const bool shows = Place(scene, view, static_cast<const SpriteRenderer&>(component), placed);
      auto it = keptKeys_.find(&component);
      if (it != keptKeys_.end() && shows && !(it->second < placed.key) && !(placed.key < it->second)) {
        placeOf(placed.key)->command = placed.command;
        continue;
      }
      if (it != keptKeys_.end()) takeOut(it);
      if (shows) fresh_.push_back(placed);
    }
  if (leaving)
    kept_.erase(std::remove_if(kept_.begin(), kept_.end(), [](const KeptSprite& s) { return !s.renderer; }),
                kept_.end());
  if (fresh_.empty()) return;
  std::sort(fresh_.begin(), fresh_.end(),
            [](const KeptSprite& a, const KeptSprite& b) { return a.key < b.key; });
  for (const KeptSprite& k : fresh_) keptKeys_.emplace(k.renderer, k.key);
  merged_.clear();
  merged_.reserve(kept_.size() + fresh_.size());
  std::merge(kept_.begin(), kept_.end(), fresh_.begin(), fresh_.end(), std::back_inserter(merged_),
             [](const KeptSprite& a, const KeptSprite& b) { return a.key < b.key; });
  kept_.swap(merged_);
}

bool DrawListBuilder::Place(const Scene& scene, const WorldView& view, const SpriteRenderer& sprite,
                            KeptSprite& into) {
  if (sprite.sprite().empty()) return false;
  ++spritesPlaced_;
  const Pose pose = PoseOf(*sprite.gameObject, view);
  DrawCommand cmd;
  cmd.op = DrawOp::Image;
  cmd.image = Picture(sprite.sprite());
  cmd.rect = PlaceOnPose(pose, sprite.size(), sprite.pivot(), view.ppu, cmd.flipX, cmd.flipY);
  cmd.rotation = pose.degrees;
  cmd.origin = pose.origin;
  if (!Overlaps(cmd.Bounds(), {0, 0, view.screen.x, view.screen.y})) return false;
  into.key = {scene.SortingLayerIndex(sprite.sortingLayer()), sprite.sortingOrder(), PlaceInScene(sprite)};
  into.renderer = &sprite;
  into.command = cmd;
  return true;
}

void DrawListBuilder::PlaceTextsAndParticles(const Engine& engine, const WorldView& view, DrawList& out) {
  const Scene& scene = *engine.scene();
  const Rect screen{0, 0, view.screen.x, view.screen.y};
  scratch_.clear();
  items_.clear();
  for (Component* component : scene.textsAndParticles()) {
    SceneObject* o = component->gameObject;
    if (!Shown(*component)) continue;
    const std::type_info& type = typeid(*component);
    const size_t first = scratch_.size();
    int layer = 0, order = 0;
    if (type == typeid(WorldText)) {
      auto* text = static_cast<WorldText*>(component);
      if (text->text.empty() || text->color.a <= 0) continue;
      Pose pose = PoseOf(*o, view);
      float em = text->characterSize * static_cast<float>(text->fontSize) / 10 * std::fabs(pose.scaleY);
      TextBox box;
      box.width = text->wrapWidth > 0 ? text->wrapWidth * std::fabs(pose.scaleX) * view.ppu : 0;
      box.height = 0;
      box.px = static_cast<int>(std::lround(em * view.ppu));
      box.alignment = std::clamp(text->alignment, 0, 2);
      box.wrap = box.width > 0;
      box.lineSpacing = text->lineSpacing;
      if (box.px < 2 || box.px > 1000) continue;
      box.minPx = engine.ui.minimumTextSize();
      Color base = text->color;
      base.a = 1;
      const TextLayout& layout =
          Layout(text->text, text->richText, base, text->fontStyle == 1 || text->fontStyle == 3, box);
      int col = std::clamp(text->anchor, 0, 8) % 3, row = std::clamp(text->anchor, 0, 8) / 3;
      Vec2 topLeft{pose.origin.x - layout.width * static_cast<float>(col) / 2,
                   pose.origin.y - layout.height * static_cast<float>(row) / 2};
      Rect block{topLeft.x, topLeft.y, layout.width, layout.height};
      if (!Overlaps(block, {-block.w - block.h, -block.w - block.h, screen.w + 2 * (block.w + block.h),
                            screen.h + 2 * (block.w + block.h)}))
        continue;
      EmitText(layout, topLeft, text->color.a, false, false, out, scratch_, pose.degrees, pose.origin);
      layer = scene.SortingLayerIndex(text->sortingLayer());
      order = text->sortingOrder();
    } else {
      auto* particles = static_cast<ParticleSystem*>(component);
      if (particles->particles().empty() || particles->sprites.empty()) continue;
      Vec3 at = o->WorldPosition();
      for (const Particle& p : particles->particles()) {
        size_t index =
            static_cast<size_t>(p.sprite) < particles->sprites.size() ? static_cast<size_t>(p.sprite) : 0;
        const std::string& name = particles->sprites[index];
        Vec2 natural = art_.Size(name);
        float longer = std::max(natural.x, natural.y);
        Vec2 size = longer > 0
                        ? Vec2{particles->size * natural.x / longer, particles->size * natural.y / longer}
                        : Vec2{particles->size, particles->size};
        // A particle fades out over the last third of its life.
        float life = particles->lifetime > 0 ? particles->lifetime : 1;
        float alpha = std::clamp((life - p.age) / (life / 3), 0.0f, 1.0f);
        if (alpha <= 0) continue;
        Vec2 centre = view.ToScreen(at.x + p.position.x, at.y + p.position.y);
        DrawCommand cmd;
        cmd.op = DrawOp::Image;
        cmd.image = Picture(name);
        cmd.rect = {centre.x - size.x * view.ppu / 2, centre.y - size.y * view.ppu / 2, size.x * view.ppu,
                    size.y * view.ppu};
        cmd.rotation = -p.rotation;
        cmd.origin = centre;
        cmd.color = {1, 1, 1, alpha};
        if (Overlaps(cmd.Bounds(), screen)) scratch_.push_back(std::move(cmd));
      }
      layer = scene.SortingLayerIndex(particles->sortingLayer);
      order = particles->sortingOrder;
    }
    if (scratch_.size() > first)
      items_.push_back({{layer, order, PlaceInScene(*component)}, first, scratch_.size() - first});
  }
  // Few: the floating texts of the last taps, the signs, a burst of particles.
  std::sort(items_.begin(), items_.end(),
            [](const WorldItem& a, const WorldItem& b) { return a.key < b.key; });
}

void DrawListBuilder::BuildUi(const Engine& engine, DrawList& out) {
  areaRects_.clear();
  sliderParts_.clear();
  engine.ui.Walk([&](const UiNode& node) {
    if (node.alpha <= 0.001f) return;
    DrawUiNode(engine, node, out);
  });
  DrawOpenDropdown(engine, out);
  engine.ui.ring().Draw(out.commands);
}

void DrawListBuilder::DrawUiNode(const Engine& engine, const UiNode& node, DrawList& out) {
  const SceneObject& o = *node.object;
  float k = engine.ui.CanvasScale();
  bool flipX, flipY;
  MirrorOf(&o, flipX, flipY);
  Rect rect = node.screenRect;
  // A slider's fill and handle (references of the slider) follow its value inside their parents, which
  // the walk meets after the slider and before the parts.
  const WidgetParts& parts = WidgetPartsOf(o);
  if (parts.inputKind == WidgetParts::Input::Slider) {
    auto* slider = static_cast<const Slider*>(parts.input);
    for (const RectTransform* part : {slider->fillRect, slider->handleRect})
      if (part && part->gameObject && part->gameObject->parent()) {
        sliderParts_[part->gameObject] = slider;
        areaRects_.emplace(part->gameObject->parent(), Rect{});
      }
  }
  if (!areaRects_.empty()) {
    if (auto area = areaRects_.find(&o); area != areaRects_.end()) area->second = rect;
    if (auto part = sliderParts_.find(&o); part != sliderParts_.end()) {
      const Slider& slider = *part->second;
      float t = slider.NormalizedValue();
      const Rect& a = areaRects_[o.parent()];
      if (slider.fillRect && slider.fillRect->gameObject == &o)
        rect = {a.x, rect.y, a.w * t, rect.h};
      else
        rect.x = a.x + a.w * t - rect.w / 2;
    }
  }
  for (const auto& [kind, component] : WidgetPartsOf(o).drawn) {
    if (!component->enabled) continue;
    if (kind == WidgetParts::Drawn::Image) {
      auto* image = static_cast<const Image*>(component);
      Color color = image->color;
      color.a *= node.alpha;
      if (color.a <= 0.001f || rect.w <= 0 || rect.h <= 0) continue;
      Rect r = rect;
      if (image->preserveAspect && !image->sprite.empty()) {
        Vec2 natural = art_.Size(image->sprite);
        if (natural.x > 0 && natural.y > 0) {
          float s = std::min(r.w / natural.x, r.h / natural.y);
          r = {r.x + (r.w - natural.x * s) / 2, r.y + (r.h - natural.y * s) / 2, natural.x * s,
               natural.y * s};
        }
      }
      float fill = std::clamp(image->fillAmount, 0.0f, 1.0f);
      if (fill <= 0) continue;
      if (fill < 1) out.commands.push_back(PushClip({r.x, r.y, r.w * fill, r.h}));
      if (image->sprite.empty()) {
        float radius = std::min(image->cornerRadius * k, std::min(r.w, r.h) / 2);
        out.commands.push_back(Shape(r, color, radius));
      } else {
        EmitImage(image->sprite, r, color, k, flipX, flipY, out);
      }
      if (fill < 1) out.commands.push_back(PopClip());
    } else if (kind == WidgetParts::Drawn::Label) {
      auto* label = static_cast<const Label*>(component);
      InputField* focused = engine.ui.focused();
      bool caret = focused && focused->textComponent == label;
      if ((label->text.empty() && !caret) || label->color.a * node.alpha <= 0.001f) continue;
      const TextLayout& layout = LabelLayout(engine, *label, rect);
      float alpha = label->color.a * node.alpha;
      // A field whose whole text is selected (Ctrl+A) shows it on a band behind the letters.
      if (caret && focused->allSelected())
        for (const PlacedRun& run : layout.runs)
          out.commands.push_back(Shape({rect.x + run.x, rect.y + run.y, run.width, layout.lineHeight},
                                       {0.29f, 0.56f, 0.89f, 0.4f * alpha}));
      EmitText(layout, {rect.x, rect.y}, alpha, flipX, flipY, out, out.commands);
      // The caret blinks where the focused field's caret stands.
      if (caret && std::fmod(engine.time.unscaledTime, 1.0) < 0.5) {
        Color c = label->color;
        c.a = alpha;
        float w = std::max(2.0f, 2 * k);
        Vec2 at = CaretPlace(layout, focused->caret(), label->bold);
        out.commands.push_back(Shape({rect.x + at.x + w / 2, rect.y + at.y, w, layout.lineHeight}, c));
      }
    } else {
      auto* slider = static_cast<const Slider*>(component);
      if (!slider->fillRect && !slider->handleRect) DrawSlider(*slider, rect, k, node.alpha, out);
    }
  }
}

const TextLayout& DrawListBuilder::LabelLayout(const Engine& engine, const Label& label, Rect rect) {
  TextBox box;
  box.width = rect.w;
  box.height = rect.h;
  box.px = std::max(1, static_cast<int>(std::lround(label.fontSize * engine.ui.CanvasScale())));
  box.minPx = engine.ui.minimumTextSize();
  box.alignment = std::clamp(label.alignment, 0, 8);
  box.wrap = label.wrap;
  box.shrinkToFit = label.shrinkToFit;
  Color base = label.color;
  base.a = 1;
  return Layout(label.text, label.richText, base, label.bold, box);
}

// The plate under a label: the first widget from the label up that draws a picture or a shape one can
// see, where it draws it.
bool DrawListBuilder::PlateOf(const Engine& engine, const SceneObject* o, Rect& plate) {
  for (; o && WidgetPartsOf(*o).rect; o = o->parent())
    for (const auto& [kind, component] : WidgetPartsOf(*o).drawn) {
      if (kind != WidgetParts::Drawn::Image || !component->enabled) continue;
      auto* image = static_cast<const Image*>(component);
      if (image->color.a <= 0.001f || !engine.ui.ScreenRect(o, plate)) continue;
      if (image->preserveAspect && !image->sprite.empty()) {
        Vec2 natural = art_.Size(image->sprite);
        if (natural.x > 0 && natural.y > 0) {
          float s = std::min(plate.w / natural.x, plate.h / natural.y);
          plate = {plate.x + (plate.w - natural.x * s) / 2, plate.y + (plate.h - natural.y * s) / 2,
                   natural.x * s, natural.y * s};
        }
      }
      return true;
    }
  return false;
}

std::vector<LaidOutLabel> DrawListBuilder::LaidOutLabels(const Engine& engine) {
  std::vector<LaidOutLabel> labels;
  const Rect screen{0, 0, engine.screen.x, engine.screen.y};
  engine.ui.Walk([&](const UiNode& node) {
    if (node.alpha <= 0.001f) return;
    for (const auto& [kind, component] : WidgetPartsOf(*node.object).drawn) {
      if (kind != WidgetParts::Drawn::Label || !component->enabled) continue;
      auto* label = static_cast<const Label*>(component);
      if (label->text.empty() || label->color.a * node.alpha <= 0.001f) continue;
      bool flipX, flipY;
      MirrorOf(node.object, flipX, flipY);
      DrawList scratch;
      EmitText(LabelLayout(engine, *label, node.screenRect), {node.screenRect.x, node.screenRect.y}, 1, flipX,
               flipY, scratch, scratch.commands);
      if (scratch.commands.empty()) continue;
      LaidOutLabel laid{node.object, node.screenRect, scratch.commands.front().rect, screen};
      for (const DrawCommand& c : scratch.commands) laid.ink = Union(laid.ink, c.rect);
      if (!PlateOf(engine, node.object, laid.plate)) laid.plate = screen;
      labels.push_back(laid);
    }
  });
  return labels;
}

// Where a caret before character `index` stands: in the run that holds it, after the letters before it;
// after the last letter when the index is at the end (or past what the runs hold).
Vec2 DrawListBuilder::CaretPlace(const TextLayout& layout, size_t index, bool bold) {
  size_t seen = 0;
  for (const PlacedRun& run : layout.runs) {
    const size_t count = utf8::CodePoints(run.text);
    if (index < seen + count) {
      const std::string_view before =
          std::string_view(run.text).substr(0, utf8::ByteOffset(run.text, index - seen));
      return {run.x + measurer_.Width(before, layout.px, bold || run.bold), run.y};
    }
    seen += count;
  }
  return layout.end;
}

// A slider without parts of its own: its track, its fill up to the value and a knob, from its pictures.
void DrawListBuilder::DrawSlider(const Slider& slider, Rect rect, float k, float alpha, DrawList& out) {
  float t = slider.NormalizedValue();
  float trackH = std::min(rect.h, 28 * k);
  Rect track{rect.x, rect.y + (rect.h - trackH) / 2, rect.w, trackH};
  if (!slider.trackSprite.empty())
    EmitImage(slider.trackSprite, track, {1, 1, 1, alpha}, k, false, false, out);
  // The knob stands out of the track so a finger finds it.
  float knob = slider.interactable ? std::max(trackH * 1.5f, std::min(rect.h, 44 * k)) : 0;
  // The knob's centre stays half a knob away from both ends, so the knob never sticks out: with
  // width 300, knob 40 and value 0.25 it lies 85 from the left. Without a knob it covers the full
  // width.
  float centre = rect.x + knob / 2 + (rect.w - knob) * t;
  if (t > 0 && !slider.fillSprite.empty()) {
    // The fill ends under the knob's centre, but is at least as long as the track is high, so a
    // small value does not shrink it to a sliver.
    Rect fill{track.x, track.y, std::max(trackH, centre - track.x), trackH};
    Color color = slider.fillColor;
    color.a *= alpha;
    EmitImage(slider.fillSprite, fill, color, k, false, false, out);
  }
  if (knob > 0 && !slider.knobSprite.empty())
    EmitImage(slider.knobSprite, {centre - knob / 2, rect.y + (rect.h - knob) / 2, knob, knob},
              {1, 1, 1, alpha}, k, false, false, out);
}

void DrawListBuilder::DrawOpenDropdown(const Engine& engine, DrawList& out) {
  Dropdown* dropdown = engine.ui.openDropdown();
  if (!dropdown) return;
  auto rects = engine.ui.DropdownOptionRects();
  if (rects.empty()) return;
  float k = engine.ui.CanvasScale();
  Rect all{rects.front().x, rects.front().y, rects.front().w,
           rects.back().y + rects.back().h - rects.front().y};
  out.commands.push_back(Shape({all.x + 4 * k, all.y + 6 * k, all.w, all.h}, {0, 0, 0, 0.25f}, 10 * k));
  out.commands.push_back(Shape(all, dropdown->listColor, 10 * k));
  float fontSize = dropdown->captionText ? dropdown->captionText->fontSize : 24;
  for (size_t i = 0; i < rects.size() && i < dropdown->options.size(); ++i) {
    const Rect& r = rects[i];
    if (static_cast<int>(i) == dropdown->value())
      out.commands.push_back(
          Shape({r.x + 4 * k, r.y + 3 * k, r.w - 8 * k, r.h - 6 * k}, dropdown->chosenColor, 8 * k));
    TextBox box;
    box.width = r.w - 36 * k;
    box.height = r.h;
    box.px = std::max(1, static_cast<int>(std::lround(fontSize * k)));
    box.minPx = engine.ui.minimumTextSize();
    box.alignment = 3;
    box.wrap = false;
    box.shrinkToFit = true;
    EmitText(Layout(dropdown->options[i], false, dropdown->optionColor, false, box), {r.x + 18 * k, r.y}, 1,
             false, false, out, out.commands);
  }
}

void DrawListBuilder::AddNotice(DrawList& out, const std::string& text) {
  // The canvas scale: the 1600 x 800 reference fitted inside the game's part of the window, as the HUD
  // is laid out.
  const Rect& game = out.viewport;
  const float k = std::min(game.w / 1600, game.h / 800);
  TextBox box;
  box.width = 240 * k;
  box.height = 32 * k;
  box.px = static_cast<int>(std::lround(20 * k));
  box.alignment = 4;
  // Centred under the clock, on the wall: no button of the office or the tablet is there.
  const Rect plate{game.x + game.w / 2 - box.width / 2, game.y + 120 * k, box.width, box.height};
  out.commands.push_back(Shape(plate, {kNavy.r, kNavy.g, kNavy.b, 0.8f}, 8 * k));
  EmitText(Layout(text, false, kPaper, false, box), {plate.x, plate.y}, 1, false, false, out, out.commands);
}

void DrawListBuilder::DrawAdCard(const AdCardLook& look, float secondsLeft, DrawList& out) {
  AdCardLayout l = AdCardLayout::At(out.screen);
  float k = l.k;
  out.commands.push_back(Shape(l.screen, look.backdrop));
  out.commands.push_back(Shape(l.card, look.paper, 28 * k));
  TextBox title;
  title.width = l.title.w;
  title.height = l.title.h;
  title.px = static_cast<int>(std::lround(64 * k));
  title.alignment = 4;
  EmitText(Layout(look.title, false, look.titleColor, true, title), {l.title.x, l.title.y}, 1, false, false,
           out, out.commands);
  // Whole seconds, rounded up: the card shows 1 until the video ends.
  int seconds = static_cast<int>(std::ceil(std::max(0.0f, secondsLeft)));
  TextBox count = title;
  count.px = static_cast<int>(std::lround(96 * k));
  count.height = l.count.h;
  EmitText(Layout(std::to_string(seconds), false, look.countColor, true, count), {l.count.x, l.count.y}, 1,
           false, false, out, out.commands);
  EmitImage(look.skipPicture, l.picture, {1, 1, 1, 1}, k, false, false, out);
  TextBox skip;
  skip.width = l.word.w;
  skip.height = l.word.h;
  skip.px = static_cast<int>(std::lround(30 * k));
  skip.alignment = 5;
  EmitText(Layout(look.skipWord, false, look.skipWordColor, true, skip), {l.word.x, l.word.y}, 1, false,
           false, out, out.commands);
}

const TextLayout& DrawListBuilder::Layout(std::string_view text, bool rich, Color base, bool bold,
                                          const TextBox& box) {
  // One buffer for every key, so a layout found costs no allocation (most of a frame's are found).
  std::string& key = layoutKey_;
  key.assign(text);
  key.push_back('\0');
  AppendBytes(key, rich);
  AppendBytes(key, base);
  AppendBytes(key, bold);
  AppendBytes(key, box.width);
  AppendBytes(key, box.height);
  AppendBytes(key, box.px);
  AppendBytes(key, box.minPx);
  AppendBytes(key, box.alignment);
  AppendBytes(key, box.wrap);
  AppendBytes(key, box.shrinkToFit);
  AppendBytes(key, box.lineSpacing);
  auto it = layouts_.find(key);
  if (it == layouts_.end()) {
    auto runs = rich ? ParseRichText(text, base, bold) : PlainText(text, base, bold);
    it = layouts_.emplace(key, LayoutEntry{LayOutText(runs, box, measurer_), 0}).first;
  }
  it->second.lastFrame = frame_;
  return it->second.layout;
}

void DrawListBuilder::EmitText(const TextLayout& layout, Vec2 topLeft, float alpha, bool flipX, bool flipY,
                               DrawList& out, std::vector<DrawCommand>& into, float rotation, Vec2 origin) {
  for (const auto& run : layout.runs) {
    DrawCommand cmd;
    cmd.op = DrawOp::Text;
    float x = flipX ? layout.width - run.x - run.width : run.x;
    float y = flipY ? layout.height - run.y - layout.lineHeight : run.y;
    cmd.rect = {topLeft.x + x, topLeft.y + y, run.width, measurer_.LineHeight(layout.px)};
    cmd.color = run.color;
    cmd.color.a *= alpha;
    cmd.text = out.Keep(run.text);
    cmd.px = layout.px;
    cmd.bold = run.bold;
    cmd.flipX = flipX;
    cmd.flipY = flipY;
    cmd.rotation = rotation;
    cmd.origin = origin;
    into.push_back(cmd);
  }
}

void DrawListBuilder::EmitImage(const std::string& sprite, Rect rect, Color color, float uiScale, bool flipX,
                                bool flipY, DrawList& out) {
  DrawCommand cmd;
  cmd.op = DrawOp::Image;
  cmd.image = Picture(sprite, &cmd.slices);
  cmd.rect = rect;
  cmd.color = color;
  cmd.flipX = flipX;
  cmd.flipY = flipY;
  cmd.sliceScale = uiScale;
  out.commands.push_back(cmd);
}

ArtId DrawListBuilder::Picture(std::string_view sprite, Insets* slices) {
  const ArtId id = artNames_.Intern(sprite);
  if (!id.valid()) {
    if (slices) *slices = {};
    return id;
  }
  // Only this builder interns into its table, so a name it has not seen gets the next id.
  if (id.value == slicesById_.size()) slicesById_.push_back(art_.Slices(sprite));
  if (slices) *slices = slicesById_[id.value];
  return id;
}

void DrawListBuilder::Forget() {
  for (auto it = layouts_.begin(); it != layouts_.end();) {
    // The test is strict and runs on each 600th frame only: a layout last used in frame 600
    // survives the sweep of frame 1200 and goes in frame 1800.
    if (it->second.lastFrame + kLayoutLifetime < frame_)
      it = layouts_.erase(it);
    else
      ++it;
  }
}

}  // namespace hz
