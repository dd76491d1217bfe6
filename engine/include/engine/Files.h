// Finding content files: a content root, search paths appended in order, and
// a lookup cache that purge() empties.
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Files {
public:
  static Files& instance();

  // The folder every relative name is resolved against ("" = working dir).
  void setRoot(const std::string& root);
  const std::string& root() const { return root_; }

  // Appends a search path (relative to the root, or absolute) at the end.
  void addSearchPath(const std::string& path);
  const std::vector<std::string>& searchPaths() const { return searchPaths_; }
  void clearSearchPaths();

  // Full path of an existing file: an absolute name as it is; otherwise each
  // search path in order, then the root itself. Returns "" when nothing exists.
  std::string find(const std::string& name);
  bool exists(const std::string& name) { return !find(name).empty(); }

  // Reads a whole file found by find(). Returns false (and logs one line with
  // the tag given) when it is missing or unreadable.
  bool read(const std::string& name, std::string* out, const char* logTag = "FILES");

  // Forgets cached lookups (files may have appeared or gone).
  void purge() {
    cache_.clear();
    ++generation_;
  }
  // Changes whenever a lookup may answer differently: a purge or a new root
  // or search path. Lets others forget what they remembered of failed
  // lookups.
  unsigned long long generation() const { return generation_; }

  // Back to no root and no search paths (tests).
  void reset();

private:
  std::string root_;
  std::vector<std::string> searchPaths_;
  std::unordered_map<std::string, std::string> cache_;
  unsigned long long generation_ = 0;
};

// Small path helpers.
std::string joinPath(const std::string& a, const std::string& b);
bool isRegularFile(const std::string& path);
// Lower-cased extension without the dot ("png"), or "".
std::string fileExtension(const std::string& path);

}  // namespace engine
