// UTF-8 helpers for texts that come from outside the game (typed names, pasted text, the host).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace hz::utf8 {

// Keeps the valid UTF-8 sequences that are not control characters, up to limit code points (0: no
// limit). Invalid bytes, overlong forms and surrogates are dropped.
std::string Sanitize(std::string_view text, size_t limit);
size_t CodePoints(std::string_view text);
// Removes the last code point (Backspace in a text field).
void PopBack(std::string& text);
// Nothing, or only characters that show nothing (spaces of any width).
bool IsBlank(std::string_view text);
// The byte at which code point `index` starts (the text's size past its end).
size_t ByteOffset(std::string_view text, size_t index);

}  // namespace hz::utf8
