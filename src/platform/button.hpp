// Input widgets: Button (runs its bound operations on a click), InputField (typed text with a limit),
// Dropdown (one of several options) and Slider (a value kept within its range). A change made by the
// player or a script fires the widget's change event.
#pragma once
#include <string>
#include <vector>

#include "platform/component.hpp"
#include "platform/key.hpp"
#include "platform/vec.hpp"

namespace hz {

class Label;
class RectTransform;
struct Culture;

class Button final : public ComponentOf<Button> {
 public:
  static constexpr const char* kTypeName = "Button";
  bool interactable = true;
  EventList onClick;
  void Click();
  Label* FirstLabel() const;  // on the button or among its children
  void Bind(Binder& b) override;
};

class InputField final : public ComponentOf<InputField> {
 public:
  static constexpr const char* kTypeName = "InputField";
  Ref<Label> textComponent;
  Ref<Label> placeholder;
  int characterLimit = 0;  // in characters (code points); 0 means no limit
  // What the player may type: any text, or a decimal number (digits and the culture's separator).
  enum class ContentType { Standard, DecimalNumber };
  ContentType contentType = ContentType::Standard;
  EventList onValueChanged;
  EventList onEndEdit;
  bool interactable = true;

  const std::string& text() const { return text_; }
  // A change as the player makes it: invalid UTF-8 and control characters are dropped and the limit
  // applies; the change event fires when the text changed.
  void SetTextFromPlayer(std::string_view text);
  // The scene's own assignment: no filtering and no event.
  void SetTextWithoutNotify(std::string_view text);
  // The field's text after typed text is added to current: what the content type keeps of it, up to the
  // limit. A decimal number keeps digits and one separator, and either separator key types the
  // culture's decimal separator (a player reaches for the one on the keyboard).
  std::string Typed(std::string_view current, std::string_view typed, const Culture& culture) const;

  // Editing at the caret, as the player edits: the caret counts characters from the start; after
  // Ctrl+A the whole text is selected, and what is typed next replaces it, Backspace or Delete clears it.
  // A change of the text fires the change event. Setting the text (player or scene) puts the caret at
  // its end.
  size_t caret() const { return caret_; }
  bool allSelected() const { return allSelected_; }
  // Typed text at the caret: what the content type keeps of it, as much as the limit leaves room for.
  void TypeAtCaret(std::string_view typed, const Culture& culture);
  // Backspace, Delete, Left, Right, Home, End and Ctrl+A; false for a key that edits nothing.
  bool EditKey(Key key);
  void Bind(Binder& b) override;
  void LateUpdate() override;

 private:
  std::string Kept(std::string_view typed, bool separated, const Culture& culture) const;
  void ReplaceText(std::string text, size_t caret);
  std::string text_;
  size_t caret_ = 0;
  bool allSelected_ = false;
};

class Dropdown final : public ComponentOf<Dropdown> {
 public:
  static constexpr const char* kTypeName = "Dropdown";
  std::vector<std::string> options;
  Ref<Label> captionText;
  EventList onValueChanged;
  bool interactable = true;
  bool expanded = false;  // the option list is open (desktop)
  // The open list's look: its panel, the chosen option's band and the options' text.
  Color listColor{1, 1, 1, 1};
  Color chosenColor{0.9f, 0.9f, 0.9f, 1};
  Color optionColor{0, 0, 0, 1};

  int value() const { return value_; }
  void SetValue(int v);  // kept within the options; fires the change event when it changed
  void Bind(Binder& b) override;
  void Start() override;

 private:
  int value_ = 0;
};

class Slider final : public ComponentOf<Slider> {
 public:
  static constexpr const char* kTypeName = "Slider";
  bool wholeNumbers = false;
  EventList onValueChanged;
  bool interactable = true;
  // Parts that follow the value inside their parent's rectangle: the fill grows from the left, the
  // handle's centre moves along. A slider without either is drawn whole from the pictures below.
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  std::string trackSprite, fillSprite, knobSprite;  // art names; an empty name draws nothing
  Color fillColor{1, 1, 1, 1};

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  float value() const { return value_; }
  void SetValue(float v);  // kept within min..max; fires the change event when it changed
  void SetMin(float v);
  void SetMax(float v);
  float NormalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0; }
  void Bind(Binder& b) override;

 private:
  float Clamp(float v) const;
  float min_ = 0, max_ = 1, value_ = 0;
};

}  // namespace hz
