// Who may write a settings folder: the first copy of the game to open it
// holds it until it ends; any other copy that opens the same folder reads it
// but writes nothing, so it can never put back values older than the ones
// the holder saved.
//
// The store asks through this interface, so each platform can hold a folder
// in its own way: on the desktop a lock file in the folder (below); a
// platform whose copies cannot see each other's files (browser tabs sharing
// one storage) supplies its own.
#pragma once
#include <functional>
#include <memory>
#include <string>

namespace engine {

class FolderLock {
public:
  enum class Result {
    Held,        // this copy holds the folder until release() or destruction
    InUse,       // another running copy holds it; *holder says which
    Unavailable  // it cannot be held here (*holder says why); writing goes on unguarded
  };
  virtual ~FolderLock() = default;
  // Tries once, without waiting. The folder must exist.
  virtual Result acquire(const std::string& folder, std::string* holder) = 0;
  // Lets the folder go (nothing when not held).
  virtual void release() = 0;
};

// The desktop's lock: "settings.lock" in the folder, holding the process id
// of the copy that holds it, locked with flock(2). The kernel drops the lock
// when that process ends however it ends, so a lock file left by a crash is
// taken over by the next copy without any clean-up.
std::unique_ptr<FolderLock> makeFileFolderLock();

using FolderLockFactory = std::function<std::unique_ptr<FolderLock>()>;

}  // namespace engine
