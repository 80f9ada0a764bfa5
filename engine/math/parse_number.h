#pragma once
// Numbers read from text the same on every platform and under any locale. strtod, stod and stof
// follow the C locale (a JVM or a phone may set one with a decimal comma), and libc++ before
// LLVM 20 has no floating-point std::from_chars; fast_float rounds correctly as both do and
// reads no locale.
#include <optional>
#include <string_view>

namespace engine {

// The whole of `text` as a number, read as std::stod reads one (leading white space and a '+'
// allowed; "inf" and "nan" too), or nothing when anything is left over or the number is out of
// a double's (a float's) range.
std::optional<double> parseDouble(std::string_view text);
std::optional<float> parseFloat(std::string_view text);

}  // namespace engine
