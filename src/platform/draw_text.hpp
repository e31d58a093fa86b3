// Text for drawing: the <color=...> and <b> tags of the game's rich texts, and the layout of a text in
// its box (line breaks, alignment, shrink-to-fit), measured with the host's font so every host breaks
// lines in the same places.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/vec.hpp"

namespace hz {

// A stretch of text in one style.
struct StyledRun {
  std::string text;
  Color color;
  bool bold = false;
  friend bool operator==(const StyledRun&, const StyledRun&) = default;
};

// Splits a rich text into runs. <color=NAME>, <color=#rrggbb>, <color=#rrggbbaa> (the value may be
// quoted) and <b> nest with their closing tags; a tag that is not one of these, or a closing tag
// without its opening, stays in the text as typed. A colour tag's alpha multiplies the base alpha.
std::vector<StyledRun> ParseRichText(std::string_view text, Color base, bool bold);
// The same text without styles (richText off): one run.
std::vector<StyledRun> PlainText(std::string_view text, Color base, bool bold);

// The host's font: widths and line heights at whole pixel sizes.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  virtual float Width(std::string_view utf8, int px, bool bold) = 0;
  virtual float LineHeight(int px) = 0;
};

struct TextBox {
  float width = 0;    // 0 or less: as wide as the longest line, no wrapping
  float height = 0;   // 0 or less: as high as the lines
  int px = 24;        // wanted size in pixels
  int alignment = 4;  // 0..8: upper left, upper centre, ... lower right
  bool wrap = true;
  bool shrinkToFit = false;  // a text too large for the box is set smaller, down to a third of px
  int minPx = 1;             // no smaller than this, whatever px and the box say (a phone's readable floor)
  float lineSpacing = 1;
};

struct PlacedRun {
  std::string text;
  float x = 0, y = 0;  // top left of the run, relative to the box's top left
  float width = 0;
  Color color;
  bool bold = false;
};

struct TextLayout {
  int px = 0;  // the size the text was set in
  float lineHeight = 0;
  float width = 0, height = 0;  // of the box (its own, or the lines' when it had none)
  std::vector<PlacedRun> runs;
  Vec2 end;  // where a caret after the last character stands (top of its line)
};

TextLayout LayOutText(const std::vector<StyledRun>& runs, const TextBox& box, TextMeasurer& measurer);

}  // namespace hz
