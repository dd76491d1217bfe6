#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <set>

namespace engine {
namespace {
std::mutex& sinkMutex() {
  static std::mutex m;
  return m;
}
LogSink& sink() {
  static LogSink s;
  return s;
}
}  // namespace

void logLine(const char* tag, const std::string& message) {
  std::string line = std::string(tag ? tag : "LOG") + ": " + message;
  // Held while the sink runs, so a sink must not log or replace the sink itself.
  std::lock_guard<std::mutex> lock(sinkMutex());
  if (sink()) {
    sink()(line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

void logf(const char* tag, const char* fmt, ...) {
  // Longer messages are cut to 1023 characters.
  char buf[1024];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  logLine(tag, buf);
}

namespace {
std::set<std::string>& reportedFiles() {
  static auto* files = new std::set<std::string>();
  return *files;
}
}  // namespace

bool logFileProblem(const char* tag, const std::string& file, const std::string& message) {
  {
    std::lock_guard<std::mutex> lock(sinkMutex());
    // The same problem again is news to nobody; another one in the same
    // file (an artist changed it meanwhile) is.
    if (!reportedFiles().insert(file + '\n' + message).second) return false;
  }
  logLine(tag, message);
  return true;
}

void forgetFileProblems() {
  std::lock_guard<std::mutex> lock(sinkMutex());
  reportedFiles().clear();
}

LogSink setLogSink(LogSink s) {
  std::lock_guard<std::mutex> lock(sinkMutex());
  LogSink old = std::move(sink());
  sink() = std::move(s);
  return old;
}

LogCapture::LogCapture() {
  previous_ = setLogSink([this](const std::string& line) {
    text_ += line;
    text_ += '\n';
    ++lines_;
  });
}

LogCapture::~LogCapture() { setLogSink(std::move(previous_)); }

}  // namespace engine
