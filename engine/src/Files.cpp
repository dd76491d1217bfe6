#include "engine/Files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "engine/Log.h"

namespace engine {

std::string joinPath(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  // An absolute b stands by itself and drops a.
  if (!b.empty() && b[0] == '/') return b;
  if (a.back() == '/') return a + b;
  return a + "/" + b;
}

bool isRegularFile(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string fileExtension(const std::string& path) {
  auto slash = path.find_last_of('/');
  auto dot = path.find_last_of('.');
  // A dot before the last slash belongs to a directory, so "a.d/file" has no extension, while
  // "a.d/Pic.PNG" gives "png".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

Files& Files::instance() {
  static Files* files = new Files();
  return *files;
}

void Files::setRoot(const std::string& root) {
  root_ = root;
  purge();
}

void Files::addSearchPath(const std::string& path) {
  searchPaths_.push_back(path);
  purge();
}

void Files::clearSearchPaths() {
  searchPaths_.clear();
  purge();
}

void Files::reset() {
  root_.clear();
  searchPaths_.clear();
  purge();
}

std::string Files::find(const std::string& name) {
  if (name.empty()) return "";
  auto hit = cache_.find(name);
  // A remembered path is not checked on disk again; if the file has gone since, read reports that
  // it cannot open it.
  if (hit != cache_.end()) return hit->second;
  std::string found;
  if (name[0] == '/') {
    if (isRegularFile(name)) found = name;
  } else {
    for (const auto& sp : searchPaths_) {
      std::string candidate = joinPath(joinPath(root_, sp), name);
      if (isRegularFile(candidate)) {
        found = candidate;
        break;
      }
    }
    if (found.empty()) {
      std::string candidate = joinPath(root_, name);
      if (isRegularFile(candidate)) found = candidate;
    }
  }
  // Only hits are cached: a miss may be a file that arrives later.
  if (!found.empty()) cache_[name] = found;
  return found;
}

bool Files::read(const std::string& name, std::string* out, const char* logTag) {
  std::string path = find(name);
  if (path.empty()) {
    logFileProblem(logTag, name, "cannot load \"" + name + "\": file not found");
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    logFileProblem(logTag, name, "cannot load \"" + name + "\": cannot open");
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) {
    logFileProblem(logTag, name, "cannot load \"" + name + "\": read error");
    return false;
  }
  *out = ss.str();
  return true;
}

}  // namespace engine
