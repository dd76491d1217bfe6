// A small persistent store of bool and int values by key, written through on
// every change, or once for several values set together in a batch.
//
// Files, in the store's folder:
//   settings.dat       the current values
//   settings.dat.bak   the generation before them
//   settings.dat.tmp   written, flushed and renamed into place; one left
//                      behind means a write was interrupted
// Text format (docs/settings-format.md):
//   settings 1                      name and format version
//   b <key> <0|1>                   one line per value, keys sorted,
//   i <key> <decimal int>           keys percent-encoded
//   crc32 <8 lower-case hex digits> CRC-32 of every byte before this line
//
// A write is durable when it returns true: the new file is written beside the
// old one and fsync'd, the old one is renamed to the backup, the new one is
// renamed into its place and the folder is fsync'd. One temporary file, one
// data flush and one folder flush per write. A crash at any point leaves
// either the old or the new values, never a mix and never nothing (between
// the two renames the old values are in the backup, which loading falls back
// to).
//
// Loading never fails: a missing, damaged or truncated file falls back to the
// backup, then to the defaults, and says so in exactly one log line
// ("SETTINGS: ..."), as does a temporary file left by an interrupted write
// (removed), a settings file that is not a regular file (a FIFO or a device:
// never opened) or a missing folder (created on the first set). A first
// launch (no files at all) is silent.
//
// Two copies of the game on one folder: the first to open it holds it (see
// FolderLock.h) for as long as the store stays on it. Any later copy reads
// the values as usual, says in one line that the folder is in use, and from
// then on keeps its changes in memory only: it never writes, so it cannot
// put back values older than the holder's. A folder that does not exist yet
// is taken at the first write, unless another copy has written it since
// this one looked.
//
// Main thread only.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/FolderLock.h"

namespace engine {

// Key -> (type, value): type 'b' holds 0 or 1, type 'i' any int.
using SettingsValues = std::map<std::string, std::pair<char, int>>;

class Settings {
public:
  // Where the values in memory came from at the last load.
  enum class Source { Defaults, File, Backup };

  // The store the game uses; never destroyed.
  static Settings& instance();
  // A store with no folder chosen yet: the first get or set uses the default
  // folder (SDL's per-user preference path for the app identity).
  Settings() = default;

  // Names for the default folder; call before the first get or set.
  void setAppIdentity(const std::string& organisation, const std::string& app);
  // Switches to `folder` and loads it ("" = the default folder). Values set
  // before are dropped (they were written to the old folder).
  void setFolder(const std::string& folder);
  // The folder in use (chosen and loaded on first call). "" when there is no
  // usable folder: values then live for this run only.
  const std::string& folder();
  // Full path of settings.dat in the folder in use ("" when none).
  std::string filePath();

  // The stored value, or `fallback` when the key is absent or holds the
  // other type.
  bool getBool(const std::string& key, bool fallback = false);
  int getInt(const std::string& key, int fallback = 0);
  bool has(const std::string& key);
  // The keys held that begin with `prefix`, sorted.
  std::vector<std::string> keysStartingWith(const std::string& prefix);

  // Stores the value and writes the store through. Returns true when it is
  // on disk; false (one log line naming the file and the reason) when it
  // could not be written: the value is kept in memory for this run and the
  // next set tries again. An empty key is refused (logged, nothing stored).
  bool setBool(const std::string& key, bool value);
  bool setInt(const std::string& key, int value);

  // Values set together: nothing reaches the store until commit(), which
  // stores them all and writes the store once, so a crash leaves all of them
  // or none. A batch dropped without commit() stores nothing.
  class Batch {
  public:
    explicit Batch(Settings& store) : store_(store) {}
    Batch& setBool(const std::string& key, bool value);
    Batch& setInt(const std::string& key, int value);
    // True when every value is on disk (nothing is written when they are
    // all stored already). False, with one log line, when the write failed
    // (the values are kept in memory for this run, as for a single set) or
    // a key was empty (nothing of the batch is stored).
    bool commit();

  private:
    Settings& store_;
    SettingsValues values_;
    bool emptyKey_ = false;
  };
  Batch batch() { return Batch(*this); }

  Source loadedFrom();

  // Companion files: other files the game keeps in the store's folder (a
  // picture the player made), replaced as durably as the values are.
  // `write` writes the new content to the path it is given (a temporary
  // name beside the file, with the same extension: "face.tmp.png"); that file is then flushed, renamed over `name`
  // and the folder flushed, so a crash leaves the old file or the new one,
  // never a part. False, with one log line, when there is no usable folder,
  // `name` is not a plain file name, `write` fails or a step fails (the old
  // file is then untouched).
  bool replaceFile(const std::string& name, const std::function<bool(const std::string& tempPath)>& write);
  // The full path of companion file `name`, or "" when there is no folder or
  // the name is not a plain file name (empty, ".", "..", or holding a '/').
  std::string companionPath(const std::string& name);
  // Removes companion file `name`; true when it is gone.
  bool removeFile(const std::string& name);

  // False when another copy of the game holds the folder: nothing set here
  // reaches the disk (and every set returns false, without a further line).
  bool writable();
  // How folders are held (default: the desktop's lock file). Takes effect at
  // the next setFolder(); an empty factory holds nothing and guards nothing.
  void setFolderLock(FolderLockFactory factory);

  // Forgets the folder and the values in memory and lets the folder go
  // (tests); files stay.
  void reset();

private:
  enum class Right { Unknown, Held, Refused, Unguarded };
  void ensureLoaded();
  void load();
  // Tries to hold folder_ (which exists). A note for the load's line, or "".
  std::string hold();
  // Before a write to a folder not yet held: holds it, unless another copy
  // has it or has written it since the load. False (logged) when this copy
  // must not write.
  bool holdForWrite();
  void releaseLock();
  bool store(const SettingsValues& values);
  bool writeAll();

  std::string organisation_ = "engine";
  std::string app_ = "game";
  std::string folder_;
  bool loaded_ = false;
  bool folderChosen_ = false;
  bool dirty_ = false;  // memory differs from what is on disk
  Source source_ = Source::Defaults;
  SettingsValues values_;
  std::string lastGood_;    // bytes of the newest good file on disk ("" = none)
  std::string mainHeld_;    // bytes known to be in settings.dat ("" = unknown)
  std::string backupHeld_;  // bytes known to be in settings.dat.bak
  FolderLockFactory lockFactory_ = &makeFileFolderLock;
  std::unique_ptr<FolderLock> lock_;
  std::string lockedFolder_;  // the folder lock_ holds ("" = none)
  Right right_ = Right::Unknown;
};

// The text of a store file for these values (exposed for tests and tools).
std::string encodeSettings(const SettingsValues& values);
// Parses a store file. False with *reason ("checksum mismatch", ...) when it
// is not a complete, valid version-1 file; *values is then untouched.
bool decodeSettings(const std::string& bytes, SettingsValues* values, std::string* reason);

}  // namespace engine
