#include "engine/math/parse_number.h"

#include <fast_float/fast_float.h>

#include <cmath>

namespace engine {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

template <typename T>
std::optional<T> parseWhole(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isSpace(text[i])) ++i;
  // fast_float, like from_chars, takes no '+'; stod did, and scenario and override texts may
  // carry one.
  if (i < text.size() && text[i] == '+' && i + 1 < text.size() && text[i + 1] != '-' && text[i + 1] != '+') ++i;
  const char* first = text.data() + i;
  const char* last = text.data() + text.size();
  T value{};
  auto [end, error] = fast_float::from_chars(first, last, value);
  if (error != std::errc() || end != last || first == last) return std::nullopt;
  // An overflowing literal comes back as infinity; stod refused it, so do we ("inf" stays).
  if (std::isinf(value)) {
    std::string_view digits(first, static_cast<std::size_t>(last - first));
    if (digits.find_first_of("iI") == std::string_view::npos) return std::nullopt;
  }
  return value;
}

}  // namespace

std::optional<double> parseDouble(std::string_view text) { return parseWhole<double>(text); }
std::optional<float> parseFloat(std::string_view text) { return parseWhole<float>(text); }

}  // namespace engine
