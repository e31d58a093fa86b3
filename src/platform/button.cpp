// The input widgets' rules: clicks, text filtering and limits, options and ranges.
#include "platform/button.hpp"

#include <algorithm>
#include <cmath>

#include "platform/culture.hpp"
#include "platform/label.hpp"
#include "platform/rect_transform.hpp"
#include "platform/scene_object.hpp"
#include "platform/utf8.hpp"

namespace hz {

// A button that is not interactable ignores the call, so the bound Click operation obeys the same
// rule as a press. The result of InvokeEvents is dropped: a call that could not be found does not
// reach the caller of Click.
void Button::Click() {
  if (!interactable) return;
  InvokeEvents(onClick);
}

// Gives nullptr for a button with no gameObject or no label below it, so both halves of the "text"
// property test the result.
Label* Button::FirstLabel() const {
  return gameObject ? gameObject->GetComponentInChildren<Label>() : nullptr;
}

// Runs on one probe instance; the binder turns each member address into an offset that serves
// every other button. The lambdas must therefore work on the self they are given and capture
// nothing, or the static_assert in Property fails.
void Button::Bind(Binder& b) {
  b.Field("interactable", &interactable);
  b.Field("onClick", &onClick);
  b.Field("enabled", &enabled);
  b.Property(
      "text", this,
      [](const Button& self) {
        auto* label = self.FirstLabel();
        return label ? InspectValue::Text(label->text) : InspectValue{};
      },
      [](Button& self, std::string_view text) {
        auto* label = self.FirstLabel();
        if (!label) return false;
        label->text = std::string(text);
        return true;
      });
  b.OpFn("Click", this, 0, [](Button& self, const std::vector<std::string>&, std::string&) {
    self.Click();
    return true;
  });
}

// The caret and selection are reset before the equality test, so setting the same text still moves
// the caret to the end, without an event. A limit of zero or less reaches Sanitize as 0, meaning
// unlimited. The event fires last, when text_ and the label already hold the new text for its
// handlers.
void InputField::SetTextFromPlayer(std::string_view text) {
  std::string clean = utf8::Sanitize(text, characterLimit > 0 ? static_cast<size_t>(characterLimit) : 0);
  allSelected_ = false;
  caret_ = utf8::CodePoints(clean);
  if (clean == text_) return;
  text_ = std::move(clean);
  if (textComponent) textComponent->text = text_;
  InvokeEvents(onValueChanged);
}

// Common end of typing and deleting: takes finished text and a caret counted in characters. Typing
// "5" over a selected "5" leaves the text equal, so only the selection and caret change and no
// event fires.
void InputField::ReplaceText(std::string text, size_t caret) {
  allSelected_ = false;
  caret_ = caret;
  if (text == text_) return;
  text_ = std::move(text);
  if (textComponent) textComponent->text = text_;
  InvokeEvents(onValueChanged);
}

// Splits the text at the caret and puts the filtered input between the halves; a selection counts
// as empty text, so its characters free their room. With limit 5, text "1234" and caret 2, typing
// "567" has room for one character: the text becomes "12534" and the caret 3.
void InputField::TypeAtCaret(std::string_view typed, const Culture& culture) {
  const std::string_view kept = allSelected_ ? std::string_view() : std::string_view(text_);
  const size_t at = allSelected_ ? 0 : std::min(caret_, utf8::CodePoints(kept));
  const size_t split = utf8::ByteOffset(kept, at);
  std::string before(kept.substr(0, split)), after(kept.substr(split));
  // What the content type keeps of the typed text beside the rest (one separator at most).
  const std::string others = before + after;
  std::string inserted = Kept(typed, others.find(culture.decimalSeparator) != std::string::npos, culture);
  if (characterLimit > 0) {
    const size_t used = utf8::CodePoints(others);
    const size_t room = used < static_cast<size_t>(characterLimit) ? characterLimit - used : 0;
    if (room == 0) return;  // a full field takes nothing (0 would mean no limit to Sanitize)
    inserted = utf8::Sanitize(inserted, room);
  }
  ReplaceText(before + inserted + after, at + utf8::CodePoints(inserted));
}

bool InputField::EditKey(Key key) {
  const size_t length = utf8::CodePoints(text_);
  const size_t at = std::min(caret_, length);
  // Removes the characters from..to and leaves the caret at from. Offsets go through ByteOffset
  // because a character can span several bytes: Backspace at caret 2 in "añb" drops both bytes of
  // "ñ" and gives "ab" with caret 1.
  auto cut = [&](size_t from, size_t to) {
    std::string text =
        text_.substr(0, utf8::ByteOffset(text_, from)) + text_.substr(utf8::ByteOffset(text_, to));
    ReplaceText(std::move(text), from);
  };
  // Must come before the switch, whose cases would remove only the one character beside the caret.
  if (allSelected_ && (key == Key::Backspace || key == Key::Delete)) {
    ReplaceText("", 0);
    return true;
  }
  switch (key) {
    case Key::Backspace:
      if (at > 0) cut(at - 1, at);
      allSelected_ = false;
      return true;
    case Key::Delete:
      if (at < length) cut(at, at + 1);
      allSelected_ = false;
      return true;
    case Key::Left:
      // With a selection, Left goes to its start and Right to its end, instead of one step from
      // the caret.
      caret_ = allSelected_ ? 0 : (at > 0 ? at - 1 : 0);
      allSelected_ = false;
      return true;
    case Key::Right:
      caret_ = allSelected_ ? length : std::min(at + 1, length);
      allSelected_ = false;
      return true;
    case Key::Home:
      caret_ = 0;
      allSelected_ = false;
      return true;
    case Key::End:
      caret_ = length;
      allSelected_ = false;
      return true;
    case Key::SelectAll:
      // An empty text is never marked as selected.
      allSelected_ = !text_.empty();
      caret_ = length;
      return true;
    default:
      return false;
  }
}

void InputField::SetTextWithoutNotify(std::string_view text) {
  text_ = std::string(text);
  caret_ = utf8::CodePoints(text_);
  allSelected_ = false;
  if (textComponent) textComponent->text = text_;
}

// For a decimal number, separated tells whether the rest of the text already has a separator. With
// "," as the separator, "1.5,2" becomes "1,52": the first mark is converted, the second dropped.
// Bytes of multi-byte characters match neither test and vanish. No limit is applied here; the
// callers do that.
std::string InputField::Kept(std::string_view typed, bool separated, const Culture& culture) const {
  if (contentType == ContentType::Standard) return utf8::Sanitize(typed, 0);
  std::string kept;
  for (char c : typed) {
    if (c >= '0' && c <= '9') {
      kept += c;
    } else if ((c == '.' || c == ',') && !separated) {
      kept += culture.decimalSeparator;
      separated = true;
    }
  }
  return kept;
}

// Changes nothing in the field and ignores the caret: the typed text goes at the end of current,
// and the limit then cuts the joined text.
std::string InputField::Typed(std::string_view current, std::string_view typed,
                              const Culture& culture) const {
  const bool separated = current.find(culture.decimalSeparator) != std::string_view::npos;
  return utf8::Sanitize(std::string(current) + Kept(typed, separated, culture),
                        characterLimit > 0 ? static_cast<size_t>(characterLimit) : 0);
}

// text_ is the master copy: a label text changed from elsewhere is overwritten here. The
// placeholder shows only while the field is empty.
void InputField::LateUpdate() {
  if (textComponent && textComponent->text != text_) textComponent->text = text_;
  if (placeholder) placeholder->enabled = text_.empty();
}

void InputField::Bind(Binder& b) {
  b.Field("textComponent", &textComponent);
  b.Field("placeholder", &placeholder);
  b.Field("characterLimit", &characterLimit);
  b.Property(
      "contentType", this,
      [](const InputField& self) {
        return InspectValue::Text(self.contentType == ContentType::DecimalNumber ? "DecimalNumber"
                                                                                 : "Standard");
      },
      [](InputField& self, std::string_view text) {
        if (text == "Standard")
          self.contentType = ContentType::Standard;
        else if (text == "DecimalNumber")
          self.contentType = ContentType::DecimalNumber;
        else
          return false;
        return true;
      });
  b.Field("onValueChanged", &onValueChanged);
  b.Field("onEndEdit", &onEndEdit);
  b.Field("interactable", &interactable);
  b.Field("enabled", &enabled);
  b.Property(
      "text", this, [](const InputField& self) { return InspectValue::Text(self.text_); },
      [](InputField& self, std::string_view text) {
        self.SetTextFromPlayer(text);
        return true;
      });
  // Reads the same text as "text", but writing it skips the filter, the limit and the event.
  b.Property(
      "initialText", this, [](const InputField& self) { return InspectValue::Text(self.text_); },
      [](InputField& self, std::string_view text) {
        self.SetTextWithoutNotify(text);
        return true;
      });
}

void Dropdown::SetValue(int v) {
  // The upper bound is applied first: with no options last is -1, and the second test brings v
  // back to 0. With three options, 7 becomes 2.
  int last = static_cast<int>(options.size()) - 1;
  if (v > last) v = last;
  if (v < 0) v = 0;
  if (v == value_) return;
  value_ = v;
  // The size test matters for an empty list, where value_ is 0 but options[0] does not exist.
  if (captionText && value_ < static_cast<int>(options.size())) captionText->text = options[value_];
  InvokeEvents(onValueChanged);
}

// Shows the initial option, since SetValue returns early for an unchanged value and would leave
// the caption alone.
void Dropdown::Start() {
  if (captionText && value_ < static_cast<int>(options.size())) captionText->text = options[value_];
}

void Dropdown::Bind(Binder& b) {
  b.Field("options", &options);
  b.Field("captionText", &captionText);
  b.Field("listColor", &listColor);
  b.Field("chosenColor", &chosenColor);
  b.Field("optionColor", &optionColor);
  b.Field("onValueChanged", &onValueChanged);
  b.Field("interactable", &interactable);
  b.Field("enabled", &enabled);
  // A value written while options is still empty ends up as 0, so the options have to be filled
  // first.
  b.Property(
      "value", this, [](const Dropdown& self) { return InspectValue::Int(self.value_); },
      [](Dropdown& self, std::string_view text) {
        int v = 0;
        if (!ParseArg(text, v)) return false;
        self.SetValue(v);
        return true;
      });
}

namespace {

// A slider's bound number: read through its getter, written through its setter (which keeps it in
// range and fires the change event).
template <float (Slider::*Get)() const, void (Slider::*Set)(float)>
void BindRangeValue(Binder& b, const char* name, Slider* self) {
  b.Property(
      name, self, [](const Slider& s) { return InspectValue::Float((s.*Get)()); },
      [](Slider& s, std::string_view text) {
        float v = 0;
        if (!ParseArg(text, v)) return false;
        (s.*Set)(v);
        return true;
      });
}

}  // namespace

// Rounds before limiting, so the limits have the last word. The maximum is tested last and wins
// while min_ is above max_.
float Slider::Clamp(float v) const {
  if (wholeNumbers) v = std::round(v);
  if (v < min_) v = min_;
  if (v > max_) v = max_;
  return v;
}

void Slider::SetValue(float v) {
  // NaN passes both comparisons in Clamp and never equals value_, so it would be stored and fire
  // the event each time.
  if (std::isnan(v)) return;
  float clamped = Clamp(v);
  if (clamped == value_) return;
  value_ = clamped;
  InvokeEvents(onValueChanged);
}

// Passes the current value through SetValue again, which fires the event if the new limit moves
// it. On a default slider, a minimum of 5 first gives value 1, as the maximum is still 1; a
// maximum of 10 then lifts it to 5.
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
  b.Field("fillRect", &fillRect);
  b.Field("handleRect", &handleRect);
  b.Field("trackSprite", &trackSprite);
  b.Field("fillSprite", &fillSprite);
  b.Field("knobSprite", &knobSprite);
  b.Field("fillColor", &fillColor);
  b.Field("onValueChanged", &onValueChanged);
  b.Field("interactable", &interactable);
  b.Field("enabled", &enabled);
  BindRangeValue<&Slider::minValue, &Slider::SetMin>(b, "min", this);
  BindRangeValue<&Slider::maxValue, &Slider::SetMax>(b, "max", this);
  BindRangeValue<&Slider::value, &Slider::SetValue>(b, "value", this);
}

}  // namespace hz
