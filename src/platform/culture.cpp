// The cultures the game knows, and how a device's locale name picks one of them.
// Separators and symbols follow what phones of these cultures write; unknown locales fall back to Turkish.
#include "platform/culture.hpp"

#include <array>
#include <cstddef>

namespace hz {
namespace {

// Non-breaking space: French and Russian phones group thousands with it.
constexpr const char* kNoBreakSpace = "\xC2\xA0";

// Named cultures write infinity as "∞" and "-∞" and not-a-number as "NaN", the symbols the phones'
// number formatting gives; the invariant culture keeps the spelled-out "Infinity" and "-Infinity".
Culture Make(const char* name, const char* decimalSeparator, const char* groupSeparator) {
  Culture culture;
  culture.name = name;
  culture.decimalSeparator = decimalSeparator;
  culture.groupSeparator = groupSeparator;
  culture.positiveInfinity = "\xE2\x88\x9E";
  culture.negativeInfinity = "-\xE2\x88\x9E";
  return culture;
}

Culture MakeInvariant() {
  Culture culture;
  culture.name = "invariant";
  culture.decimalSeparator = ".";
  culture.groupSeparator = ",";
  return culture;
}

const std::array<Culture, 11>& Cultures() {
  static const std::array<Culture, 11> cultures = {
      Make("tr-TR", ",", "."),
      Make("en-US", ".", ","),
      Make("en-GB", ".", ","),
      Make("de-DE", ",", "."),
      Make("fr-FR", ",", kNoBreakSpace),
      Make("es-ES", ",", "."),
      Make("it-IT", ",", "."),
      Make("nl-NL", ",", "."),
      Make("pt-BR", ",", "."),
      Make("ru-RU", ",", kNoBreakSpace),
      MakeInvariant(),
  };
  return cultures;
}

char Fold(char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  if (c == '_') return '-';
  return c;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

// A locale name without territory ("tr", "de.UTF-8") takes the first culture of that language.
const Culture* FindLanguage(std::string_view language) {
  if (language.size() != 2) return nullptr;
  for (const Culture& culture : Cultures()) {
    std::string_view name = culture.name;
    if (name.size() == 5 && SameName(name.substr(0, 2), language)) return &culture;
  }
  return nullptr;
}

}  // namespace

const Culture* Culture::Find(std::string_view name) {
  for (const Culture& culture : Cultures()) {
    if (SameName(culture.name, name)) return &culture;
  }
  return nullptr;
}

const Culture& Culture::FromLocale(std::string_view locale) {
  // "ll_CC.codeset@modifier": only the language and territory name a culture.
  std::string_view base = locale.substr(0, locale.find_first_of(".@"));
  if (const Culture* culture = Find(base)) return *culture;
  if (const Culture* culture = FindLanguage(base)) return *culture;
  return Turkish();
}

const Culture& Culture::Invariant() {
  return *Find("invariant");
}

const Culture& Culture::Turkish() {
  return *Find("tr-TR");
}

}  // namespace hz
