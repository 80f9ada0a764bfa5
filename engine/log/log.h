#pragma once
// The engine log: information, warning and error lines, fanned out to sinks.
#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// One letter per level, as the scenario runner prints it: I, W, E.
char logLevelLetter(LogLevel level);

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void write(LogLevel level, std::string_view text) = 0;
};

// Writes "[I] text" lines to a stdio stream (stdout by default), those below `least` left out.
class ConsoleSink final : public LogSink {
 public:
  explicit ConsoleSink(std::FILE* out = stdout, LogLevel least = LogLevel::Info) : out_(out), least_(least) {}
  void write(LogLevel level, std::string_view text) override;
  void setLeast(LogLevel least) { least_ = least; }

 private:
  std::FILE* out_;
  LogLevel least_;
};

// Keeps every line in memory; tests read them back.
class CaptureSink final : public LogSink {
 public:
  struct Line {
    LogLevel level;
    std::string text;
    bool operator==(const Line&) const = default;
  };
  void write(LogLevel level, std::string_view text) override { lines.push_back({level, std::string(text)}); }
  bool contains(LogLevel level, std::string_view text) const;
  int count(LogLevel level, std::string_view text) const;
  void clear() { lines.clear(); }
  std::vector<Line> lines;
};

class Log {
 public:
  void addSink(LogSink* sink);
  void removeSink(LogSink* sink);

  void write(LogLevel level, std::string_view text);
  void info(std::string_view text) { write(LogLevel::Info, text); }
  void warning(std::string_view text) { write(LogLevel::Warning, text); }
  void error(std::string_view text) { write(LogLevel::Error, text); }

  // Formatted forms; the text is only built when a sink listens, and then on the stack (a line
  // longer than kInlineLine goes to the heap), so that logging in play allocates nothing.
  template <typename... Args>
  void infof(fmt::format_string<Args...> f, Args&&... args) {
    if (!sinks_.empty()) writeFormatted(LogLevel::Info, f, std::forward<Args>(args)...);
  }
  template <typename... Args>
  void warningf(fmt::format_string<Args...> f, Args&&... args) {
    if (!sinks_.empty()) writeFormatted(LogLevel::Warning, f, std::forward<Args>(args)...);
  }
  template <typename... Args>
  void errorf(fmt::format_string<Args...> f, Args&&... args) {
    if (!sinks_.empty()) writeFormatted(LogLevel::Error, f, std::forward<Args>(args)...);
  }

 private:
  static constexpr std::size_t kInlineLine = 512;
  template <typename... Args>
  void writeFormatted(LogLevel level, fmt::format_string<Args...> f, Args&&... args) {
    fmt::basic_memory_buffer<char, kInlineLine> line;
    fmt::format_to(std::back_inserter(line), f, std::forward<Args>(args)...);
    write(level, std::string_view(line.data(), line.size()));
  }

  std::vector<LogSink*> sinks_;
};

}  // namespace engine
