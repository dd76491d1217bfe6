// File operations the settings store is built on. Every call checks every
// system call it makes and says why it failed.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {
namespace durable {

enum class ReadResult { Ok, Missing, Failed };

// Reads a whole file of at most maxBytes. Missing: it does not exist.
// Failed: *why says what went wrong (unreadable, a folder, too large).
ReadResult readFile(const std::string& path, std::size_t maxBytes, std::string* bytes, std::string* why);

// Makes `path` hold exactly `bytes`, surviving a crash or power loss at any
// point with either the old or the new content: writes path + ".tmp",
// fsyncs it, renames it over `path`, fsyncs the folder. The temporary file
// is removed on failure. False with *why on any failed step.
bool replaceFile(const std::string& path, const std::string& bytes, std::string* why);

// The system calls replaceFile() makes, replaceable so that tests can see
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

// CRC-32 (IEEE 802.3, as in zlib and PNG).
uint32_t crc32(const void* data, std::size_t size);

}  // namespace durable
}  // namespace engine
