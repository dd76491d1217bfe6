#include "engine/Settings.h"

#include <SDL.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/Log.h"
#include "settings/DurableFile.h"

namespace engine {
namespace {

constexpr const char* kMagic = "settings";
constexpr int kVersion = 1;
constexpr const char* kFileName = "settings.dat";
// A real store is a few hundred bytes; anything this big is not ours.
constexpr std::size_t kMaxFileBytes = 1 << 20;

// Excludes the space that separates fields, control bytes such as the newline that ends a line,
// and the '%' that starts an escape, so an encoded key can never break the line format.
bool plainKeyByte(unsigned char c) { return c > 0x20 && c < 0x7f && c != '%'; }

// Escapes byte by byte, so UTF-8 keys become one %XX group per byte. "a b" becomes "a%20b" and
// "50%" becomes "50%25".
std::string encodeKey(const std::string& key) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : key) {
    if (plainKeyByte(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reverses encodeKey() and leaves *key untouched on failure. Bytes that encodeKey() would have
// escaped are refused when they appear raw, and so is an empty key.
bool decodeKey(const std::string& in, std::string* key) {
  std::string out;
  for (std::size_t i = 0; i < in.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(in[i]);
    if (c == '%') {
      // Both hex digits must exist: "%4" has size 2, so 0 + 2 >= 2 fails it before in[2] is read.
      if (i + 2 >= in.size()) return false;
      int hi = hexValue(in[i + 1]), lo = hexValue(in[i + 2]);
      if (hi < 0 || lo < 0) return false;
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else if (plainKeyByte(c)) {
      out += static_cast<char>(c);
    } else {
      return false;
    }
  }
  if (out.empty()) return false;
  *key = std::move(out);
  return true;
}

bool parseInt(const std::string& text, int* value) {
  // Eleven characters is the length of "-2147483648", the longest int. The cap also keeps the
  // strtoll() below far from overflow.
  if (text.empty() || text.size() > 11) return false;
  std::size_t i = text[0] == '-' ? 1 : 0;
  if (i == text.size()) return false;
  // strtoll() alone would accept leading blanks, a plus sign and trailing text, so every character
  // after the optional minus is checked first.
  for (std::size_t k = i; k < text.size(); ++k) {
    if (text[k] < '0' || text[k] > '9') return false;
  }
  errno = 0;
  long long v = std::strtoll(text.c_str(), nullptr, 10);
  if (errno != 0 || v < INT32_MIN || v > INT32_MAX) return false;
  *value = static_cast<int>(v);
  return true;
}

std::string crcLine(const std::string& body) {
  char buf[32];
  // Files are at most kMaxFileBytes, well within zlib's uInt length.
  const uLong crc =
      ::crc32(::crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
  std::snprintf(buf, sizeof buf, "crc32 %08lx\n", static_cast<unsigned long>(crc));
  return buf;
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

// Writes a header, one line per value and a checksum over all of it. A bool "sound" and an int
// "vol" of 7 give "settings 1", "b sound 1" and "i vol 7" ahead of the crc32 line.
std::string encodeSettings(const SettingsValues& values) {
  std::string out = std::string(kMagic) + " " + std::to_string(kVersion) + "\n";
  for (const auto& [key, typed] : values) {
    out += typed.first;
    out += ' ';
    out += encodeKey(key);
    out += ' ';
    // Any nonzero bool is written as 1, because decodeSettings() refuses a bool line holding
    // another number.
    out += std::to_string(typed.first == 'b' ? (typed.second != 0) : typed.second);
    out += '\n';
  }
  out += crcLine(out);
  return out;
}

// Checks run from the outside in, so the reason names the first thing wrong. *values changes only
// on success, which lets load() pass the same map for the main file and then for the backup.
bool decodeSettings(const std::string& bytes, SettingsValues* values, std::string* reason) {
  if (bytes.empty()) {
    *reason = "empty file";
    return false;
  }
  const std::string magic = std::string(kMagic) + " ";
  if (bytes.compare(0, magic.size(), magic) != 0) {
    *reason = "not a settings file";
    return false;
  }
  std::size_t headerEnd = bytes.find('\n');
  if (headerEnd == std::string::npos) {
    *reason = "truncated (ends in the first line)";
    return false;
  }
  int version = 0;
  std::string versionText = bytes.substr(magic.size(), headerEnd - magic.size());
  if (!parseInt(versionText, &version)) {
    *reason = "not a settings file (bad version \"" + versionText + "\")";
    return false;
  }
  // Tested before the checksum, so a file of another version is reported as that and not as
  // damage.
  if (version != kVersion) {
    *reason = "unsupported version " + versionText;
    return false;
  }
  if (bytes.back() != '\n') {
    *reason = "truncated (ends mid-line)";
    return false;
  }
  // Searching from size() - 2 skips the final newline and finds the one before it. For a file with
  // only a header, rfind() gives npos, the sum wraps to 0, and the lastStart <= headerEnd test
  // below refuses it.
  std::size_t lastStart = bytes.rfind('\n', bytes.size() - 2) + 1;
  std::string last = bytes.substr(lastStart);
  if (lastStart <= headerEnd || last.size() != 6 + 8 + 1 || last.compare(0, 6, "crc32 ") != 0) {
    *reason = "truncated (no checksum line)";
    return false;
  }
  std::string body = bytes.substr(0, lastStart);
  // The checksum line is rebuilt and compared as text, so upper-case digits would also count as a
  // mismatch.
  if (crcLine(body) != last) {
    *reason = "checksum mismatch";
    return false;
  }
  // Filled separately so that a bad line halfway through leaves the caller's map as it was.
  SettingsValues parsed;
  std::size_t pos = headerEnd + 1;
  int lineNo = 2;
  while (pos < lastStart) {
    std::size_t end = bytes.find('\n', pos);
    std::string line = bytes.substr(pos, end - pos);
    pos = end + 1;
    std::size_t s1 = line.find(' ');
    std::size_t s2 = s1 == std::string::npos ? s1 : line.find(' ', s1 + 1);
    std::string key;
    int value = 0;
    char type = line.empty() ? 0 : line[0];
    // In "b a 1" the spaces are at 1 and 3, giving type 'b', key "a" and value "1". Demanding s1
    // == 1 forces a one-letter type, and a further space would land in the number, where
    // parseInt() refuses it.
    bool ok = s1 == 1 && s2 != std::string::npos && (type == 'b' || type == 'i') &&
              decodeKey(line.substr(s1 + 1, s2 - s1 - 1), &key) && parseInt(line.substr(s2 + 1), &value) &&
              (type != 'b' || value == 0 || value == 1);
    if (!ok) {
      *reason = "line " + std::to_string(lineNo) + " is not a value";
      return false;
    }
    // When two lines decode to the same key, the later one wins.
    parsed[key] = {type, value};
    ++lineNo;
  }
  *values = std::move(parsed);
  return true;
}

// The object is never deleted, so it stays usable while other statics are destroyed at exit.
Settings& Settings::instance() {
  static Settings* settings = new Settings();
  return *settings;
}

// Only stores the names. They matter when ensureLoaded() asks SDL for a folder, so a call after
// that changes nothing until the folder is given up through reset() or setFolder("").
void Settings::setAppIdentity(const std::string& organisation, const std::string& app) {
  organisation_ = organisation;
  app_ = app;
}

// Reloads at once from the new folder and drops the values held so far, including ones that could
// not be written. An empty folder goes back to the one SDL provides. A lone "/" is kept as the
// root.
void Settings::setFolder(const std::string& folder) {
  std::string f = folder;
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  folder_ = f;
  folderChosen_ = !f.empty();
  loaded_ = false;
  ensureLoaded();
}

void Settings::ensureLoaded() {
  if (loaded_) return;
  if (!folderChosen_) {
    // Set even if SDL finds no folder, so the lookup and its log line are not repeated. An empty
    // folder_ then means that values live in memory only.
    folderChosen_ = true;
    folder_.clear();
    char* pref = SDL_GetPrefPath(organisation_.c_str(), app_.c_str());
    if (pref) {
      // Copied because SDL allocates the string and it must be returned with SDL_free().
      folder_ = pref;
      SDL_free(pref);
      while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
    } else {
      logf("SETTINGS", "no user data folder (%s): values last for this run only", SDL_GetError());
    }
  }
  load();
}

void Settings::load() {
  loaded_ = true;
  values_.clear();
  source_ = Source::Defaults;
  lastGood_.clear();
  mainHeld_.clear();
  backupHeld_.clear();
  dirty_ = false;
  right_ = Right::Unknown;
  if (folder_.empty()) {
    releaseLock();
    return;
  }
  if (!durable::isFolder(folder_)) {
    releaseLock();
    if (durable::exists(folder_)) {
      logf("SETTINGS", "folder \"%s\" is not a folder: using defaults", folder_.c_str());
    } else {
      logf("SETTINGS", "folder \"%s\" does not exist: using defaults (it is made on the first change)",
           folder_.c_str());
    }
    return;
  }
  const std::string mainPath = folder_ + "/" + kFileName;
  const std::string backupPath = mainPath + ".bak";
  // Everything worth saying about this load goes into one line.
  std::vector<std::string> notes;
  const std::string held = hold();
  if (!held.empty()) notes.push_back(held);

  // settings.dat.bak.tmp was written by earlier versions of the store. A
  // copy that does not hold the folder leaves them: the holder may be
  // writing one right now.
  for (const std::string& tmp : {mainPath + ".tmp", backupPath + ".tmp"}) {
    if (right_ == Right::Refused || !durable::exists(tmp)) continue;
    if (durable::removeFile(tmp)) {
      notes.push_back("removed " + quoted(tmp) + " left by an interrupted write");
    } else {
      notes.push_back("cannot remove " + quoted(tmp) + " left by an interrupted write");
    }
  }

  auto readOne = [](const std::string& path, SettingsValues* values, std::string* bytes, std::string* why,
                    bool* missing) {
    *missing = false;
    switch (durable::readFile(path, kMaxFileBytes, bytes, why)) {
      case durable::ReadResult::Missing:
        *missing = true;
        *why = "file not found";
        return false;
      case durable::ReadResult::Failed: return false;
      case durable::ReadResult::Ok: break;
    }
    return decodeSettings(*bytes, values, why);
  };

  std::string bytes, why;
  bool mainMissing = false;
  if (readOne(mainPath, &values_, &bytes, &why, &mainMissing)) {
    source_ = Source::File;
    lastGood_ = bytes;
    mainHeld_ = bytes;
  } else {
    std::string backupBytes, backupWhy;
    bool backupMissing = false;
    if (readOne(backupPath, &values_, &backupBytes, &backupWhy, &backupMissing)) {
      source_ = Source::Backup;
      lastGood_ = backupBytes;
      backupHeld_ = backupBytes;
      notes.push_back(quoted(mainPath) + ": " + why + "; using the backup " + quoted(backupPath));
    } else if (!(mainMissing && backupMissing)) {
      notes.push_back(quoted(mainPath) + ": " + why + "; backup " + quoted(backupPath) + ": " + backupWhy +
                      "; using defaults");
    }
  }
  if (notes.empty()) return;
  std::string line = notes[0];
  for (std::size_t i = 1; i < notes.size(); ++i) line += "; " + notes[i];
  logLine("SETTINGS", line);
}

std::string Settings::hold() {
  if (lock_ && lockedFolder_ == folder_) {
    // A relaunch on the folder this copy already holds.
    right_ = Right::Held;
    return "";
  }
  releaseLock();
  if (!lockFactory_) {
    right_ = Right::Unguarded;
    return "";
  }
  std::unique_ptr<FolderLock> lock = lockFactory_();
  std::string holder;
  switch (lock ? lock->acquire(folder_, &holder) : FolderLock::Result::Unavailable) {
    case FolderLock::Result::Held:
      lock_ = std::move(lock);
      lockedFolder_ = folder_;
      right_ = Right::Held;
      return "";
    case FolderLock::Result::InUse:
      right_ = Right::Refused;
      return quoted(folder_) + " is in use by another copy of the game (" + holder +
             "): this copy plays on without saving";
    case FolderLock::Result::Unavailable: break;
  }
  right_ = Right::Unguarded;
  return "cannot hold " + quoted(folder_) + " (" + (holder.empty() ? "no lock" : holder) +
         "): another copy of the game on it could overwrite what this one saves";
}

bool Settings::holdForWrite() {
  if (right_ == Right::Held || right_ == Right::Unguarded) return true;
  if (right_ == Right::Refused) return false;
  // The folder did not exist at the load: it does now (just made, or made
  // by another copy meanwhile).
  const std::string note = hold();
  if (right_ == Right::Held) {
    // Held now, but another copy may have written here since the load and
    // ended: writing would put back the older values this copy holds.
    std::string bytes, why;
    const std::string mainPath = folder_ + "/" + kFileName;
    const bool unchanged = durable::readFile(mainPath, kMaxFileBytes, &bytes, &why) == durable::ReadResult::Missing
                               ? mainHeld_.empty()
                               : bytes == mainHeld_ && !bytes.empty();
    if (unchanged) return true;
    releaseLock();
    right_ = Right::Refused;
    logLine("SETTINGS", quoted(mainPath) +
                            " was written by another copy of the game since this one started: "
                            "this copy plays on without saving");
    return false;
  }
  if (!note.empty()) logLine("SETTINGS", note);
  return right_ != Right::Refused;
}

void Settings::releaseLock() {
  lock_.reset();
  lockedFolder_.clear();
}

bool Settings::writable() {
  ensureLoaded();
  return right_ != Right::Refused;
}

void Settings::setFolderLock(FolderLockFactory factory) {
  releaseLock();
  lockFactory_ = std::move(factory);
}

const std::string& Settings::folder() {
  ensureLoaded();
  return folder_;
}

std::string Settings::filePath() {
  ensureLoaded();
  return folder_.empty() ? "" : folder_ + "/" + kFileName;
}

Settings::Source Settings::loadedFrom() {
  ensureLoaded();
  return source_;
}

bool Settings::has(const std::string& key) {
  ensureLoaded();
  return values_.count(key) != 0;
}

std::vector<std::string> Settings::keysStartingWith(const std::string& prefix) {
  ensureLoaded();
  std::vector<std::string> keys;
  for (auto it = values_.lower_bound(prefix); it != values_.end() && it->first.compare(0, prefix.size(), prefix) == 0;
       ++it)
    keys.push_back(it->first);
  return keys;
}

// A key stored as an int gives the fallback, just like an absent key. getInt() treats bools the
// same way.
bool Settings::getBool(const std::string& key, bool fallback) {
  ensureLoaded();
  auto it = values_.find(key);
  return it != values_.end() && it->second.first == 'b' ? it->second.second != 0 : fallback;
}

int Settings::getInt(const std::string& key, int fallback) {
  ensureLoaded();
  auto it = values_.find(key);
  return it != values_.end() && it->second.first == 'i' ? it->second.second : fallback;
}

// A batch of one. Callers changing several values should share one Batch, since each commit() that
// changes something writes the whole file.
bool Settings::setBool(const std::string& key, bool value) { return Batch(*this).setBool(key, value).commit(); }

bool Settings::setInt(const std::string& key, int value) { return Batch(*this).setInt(key, value).commit(); }

Settings::Batch& Settings::Batch::setBool(const std::string& key, bool value) {
  if (key.empty()) emptyKey_ = true;
  values_[key] = {'b', value ? 1 : 0};
  return *this;
}

Settings::Batch& Settings::Batch::setInt(const std::string& key, int value) {
  if (key.empty()) emptyKey_ = true;
  values_[key] = {'i', value};
  return *this;
}

// One empty key refuses the whole batch and nothing is applied. decodeKey() rejects empty keys, so
// saving one would make the entire file unreadable.
bool Settings::Batch::commit() {
  if (emptyKey_) {
    logf("SETTINGS", "refused a value with an empty key");
    return false;
  }
  return store_.store(values_);
}

// Values change in memory even if the write fails. False therefore means not saved, and getters
// already return the new values.
bool Settings::store(const SettingsValues& values) {
  ensureLoaded();
  // Starting from dirty_ makes a store of identical values retry a write that failed earlier.
  bool changed = dirty_;
  for (const auto& [key, typed] : values) {
    auto it = values_.find(key);
    // The comparison covers type and value, so replacing bool 1 with int 1 counts as a change.
    if (it == values_.end() || it->second != typed) {
      values_[key] = typed;
      changed = true;
    }
  }
  return changed ? writeAll() : true;
}

bool Settings::writeAll() {
  dirty_ = true;
  if (folder_.empty()) return false;  // said once when no folder could be had
  const std::string mainPath = folder_ + "/" + kFileName;
  const std::string backupPath = mainPath + ".bak";
  const std::string tmpPath = mainPath + ".tmp";
  std::string why;
  if (right_ == Right::Refused) return false;  // said once, when it was found
  if (!durable::isFolder(folder_) && !durable::makeFolders(folder_, &why)) {
    logf("SETTINGS", "cannot write \"%s\": %s", mainPath.c_str(), why.c_str());
    return false;
  }
  if (!holdForWrite()) return false;
  const std::string bytes = encodeSettings(values_);
  if (!durable::writeFlushed(tmpPath, bytes, &why)) {
    logf("SETTINGS", "cannot write \"%s\": %s", mainPath.c_str(), why.c_str());
    return false;
  }
  // The newest good file becomes the backup before it is replaced, so a
  // damaged current file always has the generation before it to fall back
  // on. It is moved, not copied: the old values are always whole in one of
  // the two files.
  std::string backupProblem;
  if (!lastGood_.empty() && lastGood_ != backupHeld_ && lastGood_ == mainHeld_) {
    if (durable::renameFile(mainPath, backupPath, &why)) {
      backupHeld_ = lastGood_;
      mainHeld_.clear();
    } else {
      backupProblem = why;
    }
  }
  if (!durable::renameFile(tmpPath, mainPath, &why)) {
    durable::removeFile(tmpPath);
    logf("SETTINGS", "cannot write \"%s\": %s", mainPath.c_str(), why.c_str());
    return false;
  }
  lastGood_ = bytes;
  mainHeld_ = bytes;
  if (!durable::syncFolder(folder_, &why)) {
    // The new file is in place but may not survive a power loss: the next
    // write tries again.
    logf("SETTINGS", "cannot write \"%s\": %s", mainPath.c_str(), why.c_str());
    return false;
  }
  dirty_ = false;
  if (!backupProblem.empty()) {
    logf("SETTINGS", "saved \"%s\" without a backup: %s", mainPath.c_str(), backupProblem.c_str());
  }
  return true;
}

std::string Settings::companionPath(const std::string& name) {
  ensureLoaded();
  if (folder_.empty() || name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name == kFileName) {
    return "";
  }
  return folder_ + "/" + name;
}

bool Settings::replaceFile(const std::string& name, const std::function<bool(const std::string&)>& write) {
  const std::string path = companionPath(name);
  if (path.empty()) {
    logf("SETTINGS", "cannot keep \"%s\": %s", name.c_str(),
         folder_.empty() ? "no folder to keep it in" : "not a plain file name");
    return false;
  }
  std::string why;
  if (right_ == Right::Refused) return false;  // another copy holds the folder: said once
  if (!durable::isFolder(folder_) && !durable::makeFolders(folder_, &why)) {
    logf("SETTINGS", "cannot write \"%s\": %s", path.c_str(), why.c_str());
    return false;
  }
  if (!holdForWrite()) return false;
  // The temporary name keeps the extension: writers choose the format by it.
  const std::string::size_type dot = name.rfind('.');
  const std::string tmpPath = dot == std::string::npos || dot == 0
                                  ? path + ".tmp"
                                  : folder_ + "/" + name.substr(0, dot) + ".tmp" + name.substr(dot);
  if (!write(tmpPath)) {
    durable::removeFile(tmpPath);
    logf("SETTINGS", "cannot write \"%s\": its content could not be written", path.c_str());
    return false;
  }
  if (!durable::flushFile(tmpPath, &why) || !durable::renameFile(tmpPath, path, &why)) {
    durable::removeFile(tmpPath);
    logf("SETTINGS", "cannot write \"%s\": %s", path.c_str(), why.c_str());
    return false;
  }
  if (!durable::syncFolder(folder_, &why)) {
    logf("SETTINGS", "cannot write \"%s\": %s", path.c_str(), why.c_str());
    return false;
  }
  return true;
}

bool Settings::removeFile(const std::string& name) {
  const std::string path = companionPath(name);
  if (!path.empty() && right_ == Right::Refused) return false;  // the holder's file
  return path.empty() || durable::removeFile(path);
}

void Settings::reset() {
  releaseLock();
  right_ = Right::Unknown;
  folder_.clear();
  folderChosen_ = false;
  loaded_ = false;
  dirty_ = false;
  source_ = Source::Defaults;
  values_.clear();
  lastGood_.clear();
  mainHeld_.clear();
  backupHeld_.clear();
}

}  // namespace engine
