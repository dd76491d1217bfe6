// Helpers for the content tests: a private copy of a pack to damage, the
// check's output split into lines, and small file edits.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Canvas.h"
#include "ContentCheck.h"

namespace fs = std::filesystem;

// A fresh folder under the system temp dir, removed with the object.
class TempDir {
public:
  explicit TempDir(const std::string& tag) {
    static int counter = 0;
    path_ = fs::temp_directory_path() /
            ("mb-content-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string str() const { return path_.string(); }
  std::string file(const std::string& rel) const { return (path_ / rel).string(); }

private:
  fs::path path_;
};

inline std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void writeText(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// Copies the files a generator run lists (not the build files sharing the folder).
inline void copyPack(const std::string& from, const std::string& to) {
  std::ifstream list(from + "/.generated-files");
  std::string rel;
  int copied = 0;
  while (std::getline(list, rel)) {
    if (rel.empty()) continue;
    fs::create_directories(fs::path(to + "/" + rel).parent_path());
    fs::copy_file(from + "/" + rel, to + "/" + rel, fs::copy_options::overwrite_existing);
    ++copied;
  }
  ASSERT_GT(copied, 0) << "no generated pack in " << from;
  fs::copy_file(from + "/.generated-files", to + "/.generated-files", fs::copy_options::overwrite_existing);
}

struct CheckResult {
  int rc = -1;
  std::vector<std::string> problems;  // every line but the summary
  std::string summary;
  std::string all;
};

inline CheckResult runCheck(const std::string& dir, const std::string& manifest) {
  std::ostringstream out;
  CheckResult r;
  r.rc = runContentCheck(dir, manifest, out);
  r.all = out.str();
  std::istringstream lines(r.all);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("content check:", 0) == 0)
      r.summary = line;
    else
      r.problems.push_back(line);
  }
  return r;
}

// Rewrites a JSON file through an edit function.
inline void editJson(const std::string& path, const std::function<void(nlohmann::json&)>& edit) {
  nlohmann::json j = nlohmann::json::parse(readText(path));
  edit(j);
  writeText(path, j.dump(1));
}

// The child of a scene node with this name (asserts that it exists).
inline nlohmann::json& childNamed(nlohmann::json& node, const std::string& name) {
  for (auto& c : node["children"])
    if (c.value("name", "") == name) return c;
  ADD_FAILURE() << "no child named " << name;
  static nlohmann::json none;
  return none;
}

inline int childIndex(const nlohmann::json& node, const std::string& name) {
  for (size_t i = 0; i < node["children"].size(); ++i)
    if (node["children"][i].value("name", "") == name) return int(i);
  return -1;
}

// Writes a plain picture of the given size.
inline void writePicture(const std::string& path, int w, int h) {
  gen::Canvas c(w, h);
  c.clear(gen::hex(0x88aaff));
  fs::create_directories(fs::path(path).parent_path());
  ASSERT_TRUE(gen::savePng(c, path));
}

// How many separate pieces a picture shows: groups of pixels at least half
// opaque, touching at an edge or a corner.
inline int pieces(const gen::Canvas& c) {
  std::vector<int> seen(std::size_t(c.width()) * c.height(), 0);
  int count = 0;
  for (int start = 0; start < c.width() * c.height(); ++start) {
    if (seen[start] || c.at(start % c.width(), start / c.width()).a < 128) continue;
    ++count;
    std::vector<int> todo{start};
    seen[start] = 1;
    while (!todo.empty()) {
      int i = todo.back();
      todo.pop_back();
      int x = i % c.width(), y = i / c.width();
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= c.width() || ny >= c.height()) continue;
          int j = ny * c.width() + nx;
          if (!seen[j] && c.at(nx, ny).a >= 128) seen[j] = 1, todo.push_back(j);
        }
      }
    }
  }
  return count;
}

// Runs the generator executable; returns its exit status.
inline int runGenerator(const std::string& manifest, const std::string& out, const std::string& extra = "") {
  std::string cmd = std::string("\"") + CONTENT_GENERATOR + "\" --manifest \"" + manifest + "\" --out \"" + out +
                    "\" " + extra + " 2>&1";
  return std::system(cmd.c_str());
}
