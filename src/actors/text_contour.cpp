// The outline copies: made once at the start hook, laid out and restyled after every frame's ticks so
// they follow the text's content, colour and position on the same frame.
#include "actors/text_contour.hpp"

#include "platform/camera.hpp"
#include "platform/engine.hpp"
#include "platform/renderer.hpp"
#include "platform/scene_object.hpp"

namespace hz {
namespace {

constexpr int kKopyalar = 8;

void CopyStyle(const WorldText& from, WorldText& to) {
  to.text = from.text;
  to.alignment = from.alignment;
  to.anchor = from.anchor;
  to.characterSize = from.characterSize;
  to.font = from.font;
  to.fontSize = from.fontSize;
  to.fontStyle = from.fontStyle;
  to.richText = from.richText;
  to.tabSize = from.tabSize;
  to.lineSpacing = from.lineSpacing;
  to.wrapWidth = from.wrapWidth;
  to.offsetZ = from.offsetZ;
}

}  // namespace

Vec3 TextContour::GetOffset(int i) {
  static constexpr float kYon[kKopyalar][2] = {{0, 1},  {1, 1},   {1, 0},  {1, -1},
                                               {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
  if (i < 0) return {0, 0, 0};
  const float* yon = kYon[i % kKopyalar];
  return {yon[0], yon[1], 0};
}

void TextContour::Start() {
  textMesh = gameObject->GetComponent<WorldText>();
  meshRenderer = textMesh;
  if (!textMesh) return;
  // The engine's texts have no materials or shadows to copy; the copies share the text's layer and
  // keep the default order 0, below a text lifted to the front.
  for (int i = 0; i < kKopyalar; ++i) {
    SceneObject* kopya = scene().CreateObject("outline", gameObject);
    kopya->SetLocalScale({1, 1, 1});
    auto* yazi = kopya->AddComponent(std::make_unique<WorldText>());
    yazi->SetSortingLayer(meshRenderer->sortingLayer());
  }
}

void TextContour::LateUpdate() {
  Camera* cam = engine().MainCamera();
  if (!textMesh || !cam) return;
  // The camera's place and the text's are found once for the eight copies, not once for each.
  const Camera::View view = cam->CurrentView();
  Vec3 p = view.WorldToScreen(gameObject->WorldPosition());
  outlineColor.a = textMesh->color.a * textMesh->color.a;
  const Vec2 ekran = engine().screen;
  bool doubled = resolutionDependant && (ekran.x > static_cast<float>(doubleResolution) ||
                                         ekran.y > static_cast<float>(doubleResolution));
  float s = doubled ? pixelSize * 2 : pixelSize;
  // The copies are the text's children: a world point is placed in the text's own frame.
  const Affine toText = gameObject->LocalToWorld().Inverse();
  const auto& children = gameObject->children();
  for (size_t i = 0; i < children.size(); ++i) {
    SceneObject* kopya = children[i];
    auto* yazi = kopya->GetComponent<WorldText>();
    if (!yazi) continue;
    yazi->color = outlineColor;
    CopyStyle(*textMesh, *yazi);
    kopya->SetLocalPosition(toText.Apply(view.ScreenToWorld(p + GetOffset(static_cast<int>(i)) * s)));
    yazi->SetSortingLayer(meshRenderer->sortingLayer());
  }
}

void TextContour::Bind(Binder& b) {
  b.Field("pixelSize", &pixelSize);
  b.Field("outlineColor", &outlineColor);
  b.Field("resolutionDependant", &resolutionDependant);
  b.Field("doubleResolution", &doubleResolution);
}

}  // namespace hz
