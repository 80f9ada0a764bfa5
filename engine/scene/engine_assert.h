#pragma once
// ENGINE_ASSERT(condition, "what must hold"): for broken invariants of the engine's own making,
// never for bad content or bad input from outside (those are errors the caller reports and lives
// with). A debug or sanitizer build stops at once with the place and the condition; a release
// build logs one error line per place, the first time, and goes on.
#include <atomic>

namespace engine {

// Reports a failed ENGINE_ASSERT; `told` is the place's own flag (release builds report once).
void assertionFailed(const char* condition, const char* what, const char* file, int line, std::atomic<bool>& told);

}  // namespace engine

#define ENGINE_ASSERT(condition, what)                                                   \
  do {                                                                                   \
    if (!(condition)) [[unlikely]] {                                                     \
      static std::atomic<bool> engineAssertTold{false};                                 \
      ::engine::assertionFailed(#condition, what, __FILE__, __LINE__, engineAssertTold); \
    }                                                                                    \
  } while (false)
