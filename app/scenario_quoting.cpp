#include "app/scenario_quoting.h"

#include "app/scenario.h"

namespace app {

namespace {

// The length of the well-formed UTF-8 sequence of more than one byte at `at`, or 0.
std::size_t utf8Sequence(std::string_view s, std::size_t at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char b = byte(at);
  std::size_t n = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
  if (n == 0 || at + n > s.size()) return 0;
  for (std::size_t i = 1; i < n; ++i)
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
  unsigned char second = byte(at + 1);
  // No overlong forms, no surrogates, nothing past U+10FFFF.
  if ((b == 0xE0 && second < 0xA0) || (b == 0xED && second > 0x9F) || (b == 0xF0 && second < 0x90) ||
      (b == 0xF4 && second > 0x8F))
    return 0;
  return n;
}

bool plain(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      std::size_t n = utf8Sequence(text, i);
      if (n == 0) return false;
      i += n;
      continue;
    }
    if (c <= 0x20 || c == 0x7F || c == '"' || c == '\\') return false;
    ++i;
  }
  return !text.empty();
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string scenarioArgument(std::string_view text) {
  if (plain(text)) return std::string(text);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '"';
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      if (std::size_t n = utf8Sequence(text, i)) {
        quoted.append(text.substr(i, n));
        i += n;
        continue;
      }
    }
    switch (c) {
      case '"': quoted += "\\\""; break;
      case '\\': quoted += "\\\\"; break;
      case '\n': quoted += "\\n"; break;
      case '\r': quoted += "\\r"; break;
      case '\t': quoted += "\\t"; break;
      default:
        if (c < 0x20 || c >= 0x7F) quoted.append("\\x").append(1, kHex[c >> 4]).append(1, kHex[c & 15]);
        else quoted += static_cast<char>(c);
    }
    ++i;
  }
  quoted += '"';
  return quoted;
}

std::vector<std::string> splitScenarioLine(const std::string& line) {
  std::vector<std::string> out;
  std::string cur;
  bool inQuotes = false, any = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char ch = line[i];
    if (ch == '"') {
      inQuotes = !inQuotes;
      any = true;
    } else if (inQuotes && ch == '\\') {
      if (i + 1 == line.size()) throw ScenarioError("unterminated quote");
      char e = line[++i];
      switch (e) {
        case '"': cur += '"'; break;
        case '\\': cur += '\\'; break;
        case 'n': cur += '\n'; break;
        case 'r': cur += '\r'; break;
        case 't': cur += '\t'; break;
        case 'x': {
          int hi = i + 1 < line.size() ? hexDigit(line[i + 1]) : -1;
          int lo = i + 2 < line.size() ? hexDigit(line[i + 2]) : -1;
          if (hi < 0 || lo < 0) throw ScenarioError("expected two hex digits after \\x in a quoted argument");
          cur += static_cast<char>(hi * 16 + lo);
          i += 2;
          break;
        }
        default:
          throw ScenarioError(std::string("unknown escape \\") + e + " in a quoted argument (\\\" \\\\ \\n \\r \\t \\xHH)");
      }
    } else if (!inQuotes && (ch == ' ' || ch == '\t')) {
      if (any) out.push_back(cur);
      cur.clear();
      any = false;
    } else {
      cur += ch;
      any = true;
    }
  }
  if (inQuotes) throw ScenarioError("unterminated quote");
  if (any) out.push_back(cur);
  return out;
}

}  // namespace app
