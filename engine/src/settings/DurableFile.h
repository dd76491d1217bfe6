// File operations the settings store is built on. Every call checks every
// system call it makes and says why it failed.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace engine {
namespace durable {

enum class ReadResult { Ok, Missing, Failed };

// Reads a whole file of at most maxBytes. Missing: it does not exist.
// Failed: *why says what went wrong (unreadable, a folder, too large).
ReadResult readFile(const std::string& path, std::size_t maxBytes, std::string* bytes, std::string* why);

// A file replaced so that a crash or power loss at any point leaves either
// its old or its new content is built from these three: writeFlushed() a
// temporary file beside it, renameFile() it over the old one, syncFolder().

// Creates or truncates `path`, writes `bytes`, fsyncs and closes it. On
// failure the file is removed and *why says which step failed.
bool writeFlushed(const std::string& path, const std::string& bytes, std::string* why);
// Flushes a file that is already written (opened read-only, fsync'd).
bool flushFile(const std::string& path, std::string* why);
// rename(2) with the failure put into words.
bool renameFile(const std::string& from, const std::string& to, std::string* why);
// Flushes a folder's entry list, which is what makes a rename in it durable.
bool syncFolder(const std::string& folder, std::string* why);

// The system calls the writers above make, replaceable so that tests can see
// their order and make any one of them fail.
struct SystemCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  ssize_t (*write)(int fd, const void* data, std::size_t size);
  int (*fsync)(int fd);
  int (*close)(int fd);
  int (*rename)(const char* from, const char* to);
};
SystemCalls realSystemCalls();
// Installs a set of calls and returns the previous one.
SystemCalls setSystemCalls(const SystemCalls& calls);

// Creates the folder and its missing parents. False with *why.
bool makeFolders(const std::string& path, std::string* why);

bool isFolder(const std::string& path);
bool exists(const std::string& path);
// Removes a file; true when it is gone (or was never there).
bool removeFile(const std::string& path);

}  // namespace durable
}  // namespace engine
