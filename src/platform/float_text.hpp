// The shortest text of a 32-bit float that reads back as the same float, in the form std::to_chars
// gives it (fixed or scientific, whichever is shorter). Standard libraries without a float to_chars
// (the browser build's libc++) get the same text from the C library's printf and strtof.
#pragma once
#include <string>

namespace hz {

// std::to_chars where the library has it, else ShortestFloatTextFallback.
std::string ShortestFloatText(float value);
// Built from printf's correctly rounded digits: the fewest digits that strtof reads back exactly.
std::string ShortestFloatTextFallback(float value);

}  // namespace hz
