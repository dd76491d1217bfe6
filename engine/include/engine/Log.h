// One-line tagged logging: "TAG: message". Everything the engine reports about
// bad input goes through here, so tests can capture it.
#pragma once
#include <functional>
#include <string>

namespace engine {

// Writes one line "TAG: message" to the current sink (stderr by default).
void logLine(const char* tag, const std::string& message);
// printf-style convenience over logLine.
void logf(const char* tag, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// A problem with a content file (missing, broken, warned about by its
// decoder): logged as logLine would, but only the first time that file has
// that problem since the last forgetFileProblems(), however often the file is
// asked for (a screen entered again and again asks again). Returns whether it
// was logged.
bool logFileProblem(const char* tag, const std::string& file, const std::string& message);
// Every file may be reported once more (a new launch: resetForRelaunch()).
void forgetFileProblems();

// Replaces the sink; an empty function restores stderr. Returns the old sink.
using LogSink = std::function<void(const std::string& line)>;
LogSink setLogSink(LogSink sink);

// Test helper: collects every line logged while it is alive.
class LogCapture {
public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::string& text() const { return text_; }
  int lines() const { return lines_; }
  bool contains(const std::string& s) const { return text_.find(s) != std::string::npos; }
  void clear() {
    text_.clear();
    lines_ = 0;
  }

private:
  LogSink previous_;
  std::string text_;
  int lines_ = 0;
};

}  // namespace engine
