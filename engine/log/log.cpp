/*
 * Passes each log line to the registered sinks in the order they were added, on the caller's
 * thread.
 */
#include "engine/log/log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

char logLevelLetter(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return 'I';
    case LogLevel::Warning: return 'W';
    case LogLevel::Error: return 'E';
  }
  return '?';
}

void ConsoleSink::write(LogLevel level, std::string_view text) {
  // Relies on the enumerators being declared from least to most severe.
  if (level < least_) return;
  // The explicit length is needed because a string_view need not end in NUL.
  std::fprintf(out_, "[%c] %.*s\n", logLevelLetter(level), static_cast<int>(text.size()), text.data());
  std::fflush(out_);
}

bool CaptureSink::contains(LogLevel level, std::string_view text) const { return count(level, text) > 0; }

int CaptureSink::count(LogLevel level, std::string_view text) const {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                        [&](const Line& l) { return l.level == level && l.text == text; }));
}

void Log::addSink(LogSink* sink) {
  // A sink added twice is kept once, so it gets each line once and one removal is enough.
  if (std::find(sinks_.begin(), sinks_.end(), sink) == sinks_.end()) sinks_.push_back(sink);
}

void Log::removeSink(LogSink* sink) { std::erase(sinks_, sink); }

void Log::write(LogLevel level, std::string_view text) {
  for (LogSink* s : sinks_) s->write(level, text);
}

}  // namespace engine
