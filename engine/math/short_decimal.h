#pragma once
// Reading the short decimals content files are full of ("0.0133", "-2.5e-3") without a general
// conversion: a number of at most 15 significant digits and a power of ten up to 22 is an exact
// double times or over an exact power of ten, so one division or multiplication rounds to the
// same double a full, correctly rounded conversion (from_chars, strtod) gives.
#include <string_view>

namespace engine {

// `token` must be a well-formed JSON number. Returns false, leaving `out` alone, when the number
// is not short enough; the caller then converts it the general way.
bool parseShortDecimal(std::string_view token, double& out);

}  // namespace engine
