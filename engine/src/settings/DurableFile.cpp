#include "settings/DurableFile.h"

#ifdef __EMSCRIPTEN__
#include "platform/Browser.h"
#endif

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace durable {
namespace {

// open(2) is variadic, so its address does not fit the table's three-argument pointer.
int sysOpen(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }

SystemCalls& calls() {
  static SystemCalls c = realSystemCalls();
  return c;
}

// Reads errno, so it has to run before another system call can overwrite it.
std::string sysError(const char* what, const std::string& path) {
  return std::string(what) + " \"" + path + "\": " + std::strerror(errno);
}

// write() may take less than it was given: if 4 of 10 bytes go out, the next round sends the other
// 6. An interrupted call is repeated.
bool writeAll(int fd, const std::string& bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = calls().write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      // A zero-byte write sets no errno, so one is supplied for the caller's message. Giving up
      // here also avoids looping for ever.
      errno = EIO;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

SystemCalls realSystemCalls() { return SystemCalls{&sysOpen, &::write, &::fsync, &::close, &::rename}; }

SystemCalls setSystemCalls(const SystemCalls& c) {
  SystemCalls old = calls();
  calls() = c;
  return old;
}

ReadResult readFile(const std::string& path, std::size_t maxBytes, std::string* bytes, std::string* why) {
  // Opening a FIFO without a writer blocks for ever, and opening a device
  // may do anything: only regular files are opened, and without blocking in
  // case one is swapped in between the check and the open.
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return ReadResult::Missing;
    *why = std::strerror(errno);
    return ReadResult::Failed;
  }
  auto notRegular = [&](const struct stat& s) {
    if (S_ISREG(s.st_mode)) return false;
    *why = S_ISDIR(s.st_mode) ? "is a folder" : "not a regular file";
    return true;
  };
  if (notRegular(st)) return ReadResult::Failed;
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return ReadResult::Missing;
    *why = std::strerror(errno);
    return ReadResult::Failed;
  }
  // Checked again on the open descriptor, because the path may name a different file by now.
  if (::fstat(fd, &st) != 0) {
    *why = std::strerror(errno);
    ::close(fd);
    return ReadResult::Failed;
  }
  if (notRegular(st)) {
    ::close(fd);
    return ReadResult::Failed;
  }
  std::string out;
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      *why = std::strerror(errno);
      ::close(fd);
      return ReadResult::Failed;
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
    // Tested after each block, so a file that grows while being read is caught too, with at most
    // one block held beyond the limit. Exactly maxBytes is accepted.
    if (out.size() > maxBytes) {
      *why = "larger than " + std::to_string(maxBytes) + " bytes";
      ::close(fd);
      return ReadResult::Failed;
    }
  }
  ::close(fd);
  *bytes = std::move(out);
  return ReadResult::Ok;
}

bool writeFlushed(const std::string& path, const std::string& bytes, std::string* why) {
  int fd = calls().open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    *why = sysError("cannot create", path);
    return false;
  }
  bool ok = writeAll(fd, bytes);
  if (!ok) *why = sysError("cannot write", path);
  if (ok && calls().fsync(fd) != 0) {
    *why = sysError("cannot flush", path);
    ok = false;
  }
  // Closes even after an earlier failure, so the descriptor is not leaked. The ok test keeps the
  // first error's message from being replaced by a later one.
  if (calls().close(fd) != 0 && ok) {
    *why = sysError("cannot close", path);
    ok = false;
  }
  if (!ok) ::unlink(path.c_str());
  return ok;
}

bool flushFile(const std::string& path, std::string* why) {
  int fd = calls().open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) {
    *why = sysError("cannot open", path);
    return false;
  }
  bool ok = calls().fsync(fd) == 0;
  if (!ok) *why = sysError("cannot flush", path);
  if (calls().close(fd) != 0 && ok) {
    *why = sysError("cannot close", path);
    ok = false;
  }
  return ok;
}

bool renameFile(const std::string& from, const std::string& to, std::string* why) {
  if (calls().rename(from.c_str(), to.c_str()) == 0) return true;
  *why = sysError("cannot rename over", to);
  return false;
}

bool syncFolder(const std::string& folder, std::string* why) {
  int fd = calls().open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) {
    *why = sysError("cannot open folder", folder);
    return false;
  }
  bool ok = calls().fsync(fd) == 0;
  if (!ok) *why = sysError("cannot flush folder", folder);
  if (calls().close(fd) != 0 && ok) {
    *why = sysError("cannot close folder", folder);
    ok = false;
  }
#ifdef __EMSCRIPTEN__
  // The folder lives in the page's memory until the page copies it into the
  // browser's storage.
  if (ok) flushBrowserStorage();
#endif
  return ok;
}

bool makeFolders(const std::string& path, std::string* why) {
  if (path.empty()) {
    *why = "no folder";
    return false;
  }
  std::size_t pos = 0;
  while (pos != std::string::npos) {
    // Searching from pos + 1 skips a leading slash: "/a/b" gives "/a" and then, when no slash is
    // left, the whole path, which ends the loop.
    pos = path.find('/', pos + 1);
    std::string part = path.substr(0, pos);
    if (part.empty() || isFolder(part)) continue;
    // Another process may create the folder between the check and mkdir(), so EEXIST is accepted
    // if a folder is there now. A plain file of that name still fails.
    if (::mkdir(part.c_str(), 0755) != 0 && !(errno == EEXIST && isFolder(part))) {
      *why = sysError("cannot create folder", part);
      return false;
    }
  }
  return true;
}

bool isFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// lstat() does not follow links, so a symbolic link with a missing target still counts as
// existing.
bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

bool removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0 || errno == ENOENT; }

}  // namespace durable
}  // namespace engine
