#include "engine/DesktopHost.h"

#include <ostream>

#include "engine/Log.h"
#include "settings/DurableFile.h"

namespace engine {

const PhoneAction* DesktopHost::findAction(const std::string& method) const {
  for (const PhoneAction& a : phoneActions_) {
    if (method == a.method) return &a;
  }
  return nullptr;
}

std::string DesktopHost::phoneAction(const std::string& method) const {
  const PhoneAction* a = findAction(method);
  return a ? a->action : "a call the host app does not have";
}

bool DesktopHost::opensSomething(const std::string& method) const {
  const PhoneAction* a = findAction(method);
  return a && a->opens;
}

// Moves the log to another file. The old one is closed first, because opening a file stream that
// is still open fails. An empty path turns the file off and counts as success.
bool DesktopHost::setLogFile(const std::string& path) {
  if (log_.is_open()) log_.close();
  logPath_ = path;
  if (path.empty()) return true;
  // Appending keeps the lines of earlier runs.
  log_.open(path, std::ios::out | std::ios::app);
  if (!log_.is_open()) {
    logf("HOST", "cannot open the host call log \"%s\": calls are kept in memory only", path.c_str());
    logPath_.clear();
    return false;
  }
  return true;
}

// Trailing slashes go because invokeString adds its own: "/tmp/pics//" becomes "/tmp/pics", while
// "/" alone stays. With an empty folder string calls are answered "".
void DesktopHost::setPictureFolder(const std::string& folder) {
  pictureFolder_ = folder;
  while (pictureFolder_.size() > 1 && pictureFolder_.back() == '/') pictureFolder_.pop_back();
}

void DesktopHost::setMissing(const std::string& method, bool missing) {
  if (missing) {
    missing_.insert(method);
  } else {
    missing_.erase(method);
  }
}

// Calls to missing methods count too, since record keeps them.
int DesktopHost::callCount(const std::string& method) const {
  int n = 0;
  for (const auto& c : calls_) n += c.method == method ? 1 : 0;
  return n;
}

void DesktopHost::writeLine(const std::string& line) {
  if (!log_.is_open()) return;
  log_ << line << '\n';
  // Flushed line by line, so the log is current if the game crashes and a failed write shows in
  // the check below.
  log_.flush();
  if (!log_) {
    logf("HOST", "cannot write the host call log \"%s\": it is closed", logPath_.c_str());
    // Once closed, later lines return at the top, so the failure is reported once.
    log_.close();
  }
}

void DesktopHost::record(HostCall call) {
  std::string line = "call " + call.className + "." + call.method + " " + call.signature;
  if (call.missing) {
    line += " (missing)";
  } else if (call.signature == kStringSignature) {
    // An empty answer is still written, as -> "", which tells a string call from a void one.
    line += " -> \"" + call.answer + "\"";
  }
  writeLine(line);
  if (echo_) {
    const std::string what = call.missing ? "missing here, so nothing happens" : phoneAction(call.method);
    *echo_ << "host: " << call.method << " \u2014 " << what << '\n';
    echo_->flush();
  }
  // Stored before the observer runs, so an observer that uses callCount sees this call included.
  calls_.push_back(call);
  if (observer_) observer_(call);
}

bool DesktopHost::invokeVoid(const std::string& className, const std::string& method, const std::string& signature) {
  HostCall call{className, method, signature, "", missing_.count(method) != 0};
  bool reached = !call.missing;
  record(std::move(call));
  return reached;
}

std::string DesktopHost::invokeString(const std::string& className, const std::string& method,
                                      const std::string& signature) {
  HostCall call{className, method, signature, "", missing_.count(method) != 0};
  if (!call.missing && !pictureFolder_.empty()) {
    std::string why;
    // Checked on each call, so a folder removed during the run is made again.
    if (durable::isFolder(pictureFolder_) || durable::makeFolders(pictureFolder_, &why)) {
      // The number rises only when a path is handed out: with pictures_ at 0 the answer ends in
      // screenshot-1.png, the next in screenshot-2.png.
      call.answer = pictureFolder_ + "/screenshot-" + std::to_string(++pictures_) + ".png";
    } else {
      logf("HOST", "cannot answer \"%s\" with a picture path: %s", method.c_str(), why.c_str());
    }
  }
  // Copied out first, because the move below gives the call's strings away.
  std::string answer = call.answer;
  record(std::move(call));
  return answer;
}

// The log line marks the posting; the registered function runs later, as a Director task.
void DesktopHost::simulateCallback(const std::string& name) {
  writeLine("callback " + name);
  postHostCallback(name);
}

void DesktopHost::simulateRewardVideoReady() { simulateCallback(kRewardVideoReady); }

void DesktopHost::simulateRewardVideoClosed() { simulateCallback(kRewardVideoClosed); }

}  // namespace engine
