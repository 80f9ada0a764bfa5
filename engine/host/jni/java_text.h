#pragma once
// Text between the game (UTF-8) and Java (UTF-16). JNI's own "UTF" functions speak a modified
// UTF-8 that differs from the real one for characters outside the basic plane and for NUL, so
// the host converts itself and uses JNI's UTF-16 calls.
#include <string>
#include <string_view>

namespace engine {

// Malformed input (a stray continuation byte, a cut-off sequence, an encoded surrogate) becomes
// U+FFFD for each bad byte; nothing is dropped silently.
std::u16string utf8ToUtf16(std::string_view text);
// The same into `out` (replaced), keeping its capacity.
void utf8ToUtf16(std::string_view text, std::u16string& out);
// An unpaired surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view text);

}  // namespace engine
