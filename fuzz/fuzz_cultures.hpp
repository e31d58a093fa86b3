// The cultures a fuzz input can pick with one byte: every culture the game knows, and one whose
// separators are longer than a byte, as a device could report them.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/culture.hpp"

namespace hz::fuzz {

inline const Culture& PickCulture(std::uint8_t byte) {
  static const std::vector<const Culture*> cultures = [] {
    std::vector<const Culture*> all;
    for (const char* name :
         {"en-US", "tr-TR", "de-DE", "fr-FR", "ru-RU", "en-GB", "es-ES", "it-IT", "nl-NL", "pt-BR"}) {
      if (const Culture* c = Culture::Find(name)) all.push_back(c);
    }
    static Culture wide{"xx-XX", "\xd9\xab",     "\xe2\x80\xaf", "\xe2\x88\x92",
                        "NaN",   "\xe2\x88\x9e", "-\xe2\x88\x9e"};
    all.push_back(&wide);
    return all;
  }();
  return *cultures[byte % cultures.size()];
}

}  // namespace hz::fuzz
