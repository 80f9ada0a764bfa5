#include "engine/scene/engine_assert.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/scene/engine.h"

namespace engine {

void assertionFailed(const char* condition, const char* what, const char* file, int line, std::atomic<bool>& told) {
  std::string text = std::string("broken invariant at ") + file + ":" + std::to_string(line) + ": " + what + " (" +
                     condition + ")";
#if !defined(NDEBUG) || defined(KA_ASSERTS_STOP)
  (void)told;
  std::fprintf(stderr, "%s\n", text.c_str());
  std::abort();
#else
  if (told.exchange(true)) return;
  if (Engine::hasCurrent())
    Engine::current().log().error(text);
  else
    std::fprintf(stderr, "%s\n", text.c_str());
#endif
}

}  // namespace engine
