#include "engine/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace engine {
namespace {

constexpr const char* kLockName = "settings.lock";

class FileFolderLock : public FolderLock {
public:
  ~FileFolderLock() override { release(); }

  Result acquire(const std::string& folder, std::string* holder) override {
    release();
    const std::string path = folder + "/" + kLockName;
    // Close-on-exec: a child the game starts must not keep the folder held
    // after the game ends.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
      *holder = "cannot open \"" + path + "\": " + std::strerror(errno);
      return Result::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int err = errno;
      if (err == EWOULDBLOCK) {
        *holder = describeHolder(fd);
        ::close(fd);
        return Result::InUse;
      }
      *holder = "cannot lock \"" + path + "\": " + std::strerror(err);
      ::close(fd);
      return Result::Unavailable;
    }
    // Ours now: whatever id a copy that ended left in it is replaced.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) {
      ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
      (void)written;  // the id is only for the message another copy prints
    }
    fd_ = fd;
    return Result::Held;
  }

  void release() override {
    if (fd_ < 0) return;
    ::close(fd_);  // drops the flock
    fd_ = -1;
  }

private:
  static std::string describeHolder(int fd) {
    char buf[32] = {};
    ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    std::string text = n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    return digits ? "process " + text : "another process";
  }

  int fd_ = -1;
};

}  // namespace

std::unique_ptr<FolderLock> makeFileFolderLock() { return std::make_unique<FileFolderLock>(); }

}  // namespace engine
