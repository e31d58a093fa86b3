// An outline around a world text: eight copies in the outline colour a fixed number of screen pixels
// around it, whatever the zoom. The copies must be the text object's only children.
#pragma once
#include "platform/component.hpp"
#include "platform/vec.hpp"

namespace hz {

class WorldText;
class Renderer;

class TextContour : public ComponentOf<TextContour> {
 public:
  static constexpr const char* kTypeName = "TextContour";

  float pixelSize = 1;
  Color outlineColor{0, 0, 0, 1};
  bool resolutionDependant = false;
  int doubleResolution = 1024;

  void Start() override;
  void LateUpdate() override;
  // The screen direction of copy i: the eight neighbours of a pixel, clockwise from (0, 1).
  static Vec3 GetOffset(int i);

  void Bind(Binder& b) override;

 private:
  Ref<WorldText> textMesh;
  Ref<Renderer> meshRenderer;
};

}  // namespace hz
