// The input widgets' rules: clicks, text filtering and limits, options and ranges.
#include "platform/button.hpp"

#include <cmath>

#include "platform/label.hpp"
#include "platform/scene_object.hpp"
#include "platform/utf8.hpp"

namespace hz {

void Button::Click() {
  if (!interactable) return;
  InvokeEvents(onClick);
}

Label* Button::FirstLabel() const {
  return gameObject ? gameObject->GetComponentInChildren<Label>() : nullptr;
}

void Button::Bind(Binder& b) {
  b.Field("interactable", &interactable);
  b.Field("onClick", &onClick);
  b.Field("enabled", &enabled);
  b.Property(
      "text",
      [this] {
        auto* label = FirstLabel();
        return label ? InspectValue::Text(label->text) : InspectValue{};
      },
      [this](std::string_view text) {
        auto* label = FirstLabel();
        if (!label) return false;
        label->text = std::string(text);
        return true;
      });
  b.OpFn("Click", 0, [this](const std::vector<std::string>&, std::string&) {
    Click();
    return true;
  });
}

void InputField::SetTextFromPlayer(std::string_view text) {
  std::string clean = utf8::Sanitize(text, characterLimit > 0 ? static_cast<size_t>(characterLimit) : 0);
  if (clean == text_) return;
  text_ = std::move(clean);
  if (textComponent) textComponent->text = text_;
  InvokeEvents(onValueChanged);
}

void InputField::SetTextWithoutNotify(std::string_view text) {
  text_ = std::string(text);
  if (textComponent) textComponent->text = text_;
}

void InputField::LateUpdate() {
  if (textComponent && textComponent->text != text_) textComponent->text = text_;
  if (placeholder) placeholder->enabled = text_.empty();
}

void InputField::Bind(Binder& b) {
  b.Field("textComponent", &textComponent);
  b.Field("placeholder", &placeholder);
  b.Field("characterLimit", &characterLimit);
  b.Field("decimal", &decimal);
  b.Field("onValueChanged", &onValueChanged);
  b.Field("onEndEdit", &onEndEdit);
  b.Field("interactable", &interactable);
  b.Field("enabled", &enabled);
  b.Property(
      "text", [this] { return InspectValue::Text(text_); },
      [this](std::string_view text) {
        SetTextFromPlayer(text);
        return true;
      });
  b.Property(
      "initialText", [this] { return InspectValue::Text(text_); },
      [this](std::string_view text) {
        SetTextWithoutNotify(text);
        return true;
      });
}

void Dropdown::SetValue(int v) {
  int last = static_cast<int>(options.size()) - 1;
  if (v > last) v = last;
  if (v < 0) v = 0;
  if (v == value_) return;
  value_ = v;
  if (captionText && value_ < static_cast<int>(options.size())) captionText->text = options[value_];
  InvokeEvents(onValueChanged);
}

void Dropdown::Start() {
  if (captionText && value_ < static_cast<int>(options.size())) captionText->text = options[value_];
}

void Dropdown::Bind(Binder& b) {
  b.Field("options", &options);
  b.Field("captionText", &captionText);
  b.Field("onValueChanged", &onValueChanged);
  b.Field("interactable", &interactable);
  b.Field("enabled", &enabled);
  b.Property(
      "value", [this] { return InspectValue::Int(value_); },
      [this](std::string_view text) {
        int v = 0;
        if (!ParseArg(text, v)) return false;
        SetValue(v);
        return true;
      });
}

float Slider::Clamp(float v) const {
  if (wholeNumbers) v = std::round(v);
  if (v < min_) v = min_;
  if (v > max_) v = max_;
  return v;
}

void Slider::SetValue(float v) {
  if (std::isnan(v)) return;
  float clamped = Clamp(v);
  if (clamped == value_) return;
  value_ = clamped;
  InvokeEvents(onValueChanged);
}

void Slider::SetMin(float v) {
  min_ = v;
  SetValue(value_);
}

void Slider::SetMax(float v) {
  max_ = v;
  SetValue(value_);
}

void Slider::Bind(Binder& b) {
  b.Field("wholeNumbers", &wholeNumbers);
  b.Field("onValueChanged", &onValueChanged);
  b.Field("interactable", &interactable);
  b.Field("enabled", &enabled);
  auto floatProperty = [&b](const char* name, auto get, auto set) {
    b.Property(
        name, [get] { return InspectValue::Float(get()); },
        [set](std::string_view text) {
          float v = 0;
          if (!ParseArg(text, v)) return false;
          set(v);
          return true;
        });
  };
  floatProperty(
      "min", [this] { return min_; }, [this](float v) { SetMin(v); });
  floatProperty(
      "max", [this] { return max_; }, [this](float v) { SetMax(v); });
  floatProperty(
      "value", [this] { return value_; }, [this](float v) { SetValue(v); });
}

}  // namespace hz
