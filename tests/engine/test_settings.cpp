// Settings store: values across reopening, the backup generation, damaged
// and left-over files, write failures and the file format itself.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "engine/Log.h"
#include "engine/Settings.h"
#include "settings/DurableFile.h"

namespace fs = std::filesystem;
using engine::Settings;
using engine::SettingsValues;

namespace {

// Copies the whole stream in binary mode, so line ends and zero bytes arrive unchanged. A file
// that cannot be opened yields an empty string rather than an error; decodeFile then reports it,
// because the decoder refuses empty text.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The unnamed stream is destroyed at the end of the statement, which flushes and closes it, so the
// bytes are in the file before the next line runs. It creates or truncates the file but does not
// make parent folders.
void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Looks at one given file without going through Settings, so there is no fallback to the backup
// that could hide a bad file. It uses EXPECT because ASSERT needs a void function; after a failure
// the caller goes on with whatever v holds.
SettingsValues decodeFile(const std::string& path) {
  SettingsValues v;
  std::string why;
  EXPECT_TRUE(engine::decodeSettings(readFile(path), &v, &why)) << path << ": " << why;
  return v;
}

// Gives each test a new temporary folder. main and backup are only paths under it: no file exists
// until a test or a store writes one.
class SettingsStore : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp overwrites the X characters in place, so the template has to be a writable array and
    // not a string literal.
    char tmpl[] = "/tmp/settings-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    main = dir + "/settings.dat";
    backup = main + ".bak";
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string dir, main, backup;
};

TEST_F(SettingsStore, EverySetIsOnDiskAtOnceAndSurvivesReopening) {
  struct Value {
    std::string key;
    char type;
    int value;
  } values[] = {
      // clang-format off
      {"coin", 'i', 250},           {"mapStep1", 'b', 1},     {"mapStep3", 'b', 0},
      {"lowest", 'i', INT_MIN},     {"highest", 'i', INT_MAX}, {"with space", 'i', -7},
      {"per%cent\nnewline", 'b', 1}, {"m\xc3\xbc" "de", 'i', 3},
      // clang-format on
  };
  Settings writer;
  engine::LogCapture log;
  writer.setFolder(dir);
  for (const Value& v : values) {
    ASSERT_TRUE(v.type == 'b' ? writer.setBool(v.key, v.value != 0) : writer.setInt(v.key, v.value)) << v.key;
    // A fresh store sees the value right away: nothing waits for a flush.
    // Another copy reading while the writer holds the folder (holding
    // nothing itself, so it has nothing to say).
    Settings reader;
    reader.setFolderLock(nullptr);
    reader.setFolder(dir);
    EXPECT_EQ(reader.loadedFrom(), Settings::Source::File);
    if (v.type == 'b') {
      EXPECT_EQ(reader.getBool(v.key, v.value == 0), v.value != 0) << v.key;
    } else {
      EXPECT_EQ(reader.getInt(v.key, v.value ^ 1), v.value) << v.key;
    }
  }
  writer.reset();  // the copy that wrote ends
  Settings reopened;
  reopened.setFolder(dir);
  for (const Value& v : values) {
    ASSERT_TRUE(reopened.has(v.key)) << v.key;
    if (v.type == 'b') {
      EXPECT_EQ(reopened.getBool(v.key), v.value != 0) << v.key;
      EXPECT_EQ(reopened.getInt(v.key, 42), 42) << "a bool read as an int gives the default";
    } else {
      EXPECT_EQ(reopened.getInt(v.key), v.value) << v.key;
      EXPECT_TRUE(reopened.getBool(v.key, true)) << "an int read as a bool gives the default";
    }
  }
  EXPECT_FALSE(reopened.has("never set"));
  EXPECT_EQ(reopened.getInt("never set", -5), -5);
  EXPECT_EQ(log.lines(), 0) << log.text();
  EXPECT_FALSE(fs::exists(main + ".tmp"));
  EXPECT_FALSE(fs::exists(backup + ".tmp"));
}

// Both files are decoded directly, since a Settings object would report only the one it chose to
// load. Each real change shifts the generations by one: after coin 1 then coin 2, the backup holds
// 1 and the main file 2.
TEST_F(SettingsStore, TheGenerationBeforeEachSetIsKeptAsTheBackup) {
  Settings s;
  s.setFolder(dir);
  ASSERT_TRUE(s.setInt("coin", 1));
  EXPECT_EQ(decodeFile(main), (SettingsValues{{"coin", {'i', 1}}}));
  EXPECT_FALSE(fs::exists(backup)) << "the first file has nothing before it";

  ASSERT_TRUE(s.setInt("coin", 2));
  EXPECT_EQ(decodeFile(backup), (SettingsValues{{"coin", {'i', 1}}}));
  EXPECT_EQ(decodeFile(main), (SettingsValues{{"coin", {'i', 2}}}));

  ASSERT_TRUE(s.setBool("mapStep1", true));
  EXPECT_EQ(decodeFile(backup), (SettingsValues{{"coin", {'i', 2}}}));
  EXPECT_EQ(decodeFile(main), (SettingsValues{{"coin", {'i', 2}}, {"mapStep1", {'b', 1}}}));

  // Setting what is already stored writes nothing, so the backup stays one
  // real change behind.
  ASSERT_TRUE(s.setInt("coin", 2));
  EXPECT_EQ(decodeFile(backup), (SettingsValues{{"coin", {'i', 2}}}));
}

// The folder exists but is empty, which counts as a normal first start and logs nothing. A folder
// that is itself missing costs one log line, as a later test shows.
TEST_F(SettingsStore, AFirstLaunchReadsDefaultsSilently) {
  engine::LogCapture log;
  Settings s;
  s.setFolder(dir);
  EXPECT_EQ(s.loadedFrom(), Settings::Source::Defaults);
  EXPECT_FALSE(s.getBool("mapStep1"));
  EXPECT_EQ(s.getInt("coin"), 0);
  EXPECT_EQ(log.lines(), 0) << log.text();
}

// Two generations on disk (coin 5, then coin 7 with more progress), then one
// kind of damage. Each must load without a crash, from the newest good file,
// with exactly one log line; the next set must work and keep the generation
// that was used as its backup.
TEST_F(SettingsStore, DamagedAndLeftOverFilesFallBackWithOneLine) {
  const SettingsValues older = {{"coin", {'i', 5}}, {"mapStep1", {'b', 1}}};
  const SettingsValues newer = {{"coin", {'i', 7}}, {"mapStep1", {'b', 1}}, {"mapStep3", {'b', 1}}};
  const std::string newerText = engine::encodeSettings(newer);
  const std::string garbage = [] {
    std::string g;
    for (int i = 0; i < 300; ++i) g += static_cast<char>((i * 37 + 11) & 0xFF);
    return g;
  }();
  using Source = Settings::Source;
  struct Case {
    const char* name;
    std::function<void(const std::string& main, const std::string& backup)> damage;
    Source from;
    const char* says;
  } cases[] = {
      {"truncated mid-write", [&](auto& m, auto&) { writeFile(m, newerText.substr(0, newerText.size() / 2)); },
       Source::Backup, "truncated"},
      {"last byte lost", [&](auto& m, auto&) { writeFile(m, newerText.substr(0, newerText.size() - 1)); },
       Source::Backup, "truncated"},
      {"a value changed under the checksum",
       [&](auto& m, auto&) {
         std::string t = newerText;
         t.replace(t.find("coin 7"), 6, "coin 9");
         writeFile(m, t);
       },
       Source::Backup, "checksum mismatch"},
      {"wrong version", [&](auto& m, auto&) { writeFile(m, "settings 2\ni coin 7\ncrc32 78864613\n"); }, Source::Backup,
       "unsupported version 2"},
      {"garbage", [&](auto& m, auto&) { writeFile(m, garbage); }, Source::Backup, "not a settings file"},
      {"empty", [&](auto& m, auto&) { writeFile(m, ""); }, Source::Backup, "empty file"},
      {"deleted", [&](auto& m, auto&) { fs::remove(m); }, Source::Backup, "file not found"},
      {"a folder in its place",
       [&](auto& m, auto&) {
         fs::remove(m);
         fs::create_directory(m);
       },
       Source::Backup, "is a folder"},
      {"both damaged",
       [&](auto& m, auto& b) {
         writeFile(m, garbage);
         writeFile(b, engine::encodeSettings(older).substr(0, 20));
       },
       Source::Defaults, "using defaults"},
      {"damaged without a backup",
       [&](auto& m, auto& b) {
         writeFile(m, "");
         fs::remove(b);
       },
       Source::Defaults, "using defaults"},
      {"temp file cut short by a crash", [&](auto& m, auto&) { writeFile(m + ".tmp", "settings 1\ni coin 9"); },
       Source::File, "interrupted write"},
      {"crash between the temp write and the rename",
       [&](auto& m, auto&) {
         writeFile(m + ".tmp", engine::encodeSettings({{"coin", {'i', 9}}}));
       },
       Source::File, "interrupted write"},
      {"crash while keeping the backup", [&](auto&, auto& b) { writeFile(b + ".tmp", "settings 1\n"); }, Source::File,
       "interrupted write"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    writeFile(backup, engine::encodeSettings(older));
    writeFile(main, newerText);
    c.damage(main, backup);

    const SettingsValues& expected = c.from == Source::File     ? newer
                                     : c.from == Source::Backup ? older
                                                                : SettingsValues{};
    engine::LogCapture log;
    Settings s;
    s.setFolder(dir);
    EXPECT_EQ(s.loadedFrom(), c.from);
    EXPECT_EQ(log.lines(), 1) << log.text();
    EXPECT_TRUE(log.contains("SETTINGS: ")) << log.text();
    EXPECT_TRUE(log.contains(c.says)) << "expected \"" << c.says << "\" in: " << log.text();
    EXPECT_TRUE(log.contains(dir)) << "the line should name the file: " << log.text();
    EXPECT_EQ(s.getInt("coin", -1), expected.count("coin") ? expected.at("coin").second : -1);
    EXPECT_EQ(s.getBool("mapStep3"), expected.count("mapStep3") != 0);
    EXPECT_FALSE(fs::exists(main + ".tmp")) << "left-over temp file not removed";
    EXPECT_FALSE(fs::exists(backup + ".tmp")) << "left-over temp file not removed";

    // The store goes on: a set works, and the values it fell back on become
    // the backup of the new file.
    if (fs::is_directory(main)) {
      engine::LogCapture refused;
      EXPECT_FALSE(s.setInt("extra", 1)) << "cannot replace a folder";
      EXPECT_EQ(refused.lines(), 1) << refused.text();
      continue;
    }
    ASSERT_TRUE(s.setInt("extra", 1));
    SettingsValues after = expected;
    after["extra"] = {'i', 1};
    EXPECT_EQ(decodeFile(main), after);
    if (!expected.empty()) {
      EXPECT_EQ(decodeFile(backup), expected) << "the last good values were not kept";
    }
    s.reset();  // ends, as a copy of the game would before the next launch
    engine::LogCapture quiet;
    Settings again;
    again.setFolder(dir);
    EXPECT_EQ(again.loadedFrom(), Source::File);
    EXPECT_EQ(again.getInt("extra"), 1);
    EXPECT_EQ(quiet.lines(), 0) << quiet.text();
  }
}

TEST_F(SettingsStore, AMissingFolderReadsDefaultsAndIsMadeOnTheFirstSet) {
  const std::string folder = dir + "/not/there/yet";
  engine::LogCapture log;
  Settings s;
  s.setFolder(folder);
  EXPECT_EQ(s.loadedFrom(), Settings::Source::Defaults);
  EXPECT_EQ(s.getInt("coin", 3), 3);
  EXPECT_EQ(log.lines(), 1) << log.text();
  EXPECT_TRUE(log.contains("does not exist")) << log.text();
  EXPECT_TRUE(log.contains(folder)) << log.text();

  ASSERT_TRUE(s.setInt("coin", 11));
  s.reset();
  Settings reopened;
  reopened.setFolder(folder);
  EXPECT_EQ(reopened.getInt("coin"), 11);
  EXPECT_EQ(log.lines(), 1) << log.text();
}

TEST_F(SettingsStore, AFailedWriteSaysWhyOnceAndKeepsTheValueForThisRun) {
  writeFile(dir + "/plainfile", "x");
  // Uses a regular file as a path component, which makes creating the folder fail for every user.
  // Removing write permission would not stop a run as root.
  const std::string folder = dir + "/plainfile/sub";  // can never be made
  Settings s;
  {
    engine::LogCapture missingFolder;  // said at load; the write failure is the point here
    s.setFolder(folder);
  }
  engine::LogCapture log;
  EXPECT_FALSE(s.setInt("coin", 40));
  EXPECT_EQ(log.lines(), 1) << log.text();
  EXPECT_TRUE(log.contains("cannot write")) << log.text();
  EXPECT_TRUE(log.contains(folder)) << log.text();
  // The failed set still changed the value in memory, so reads during this run see 40 although
  // nothing was stored.
  EXPECT_EQ(s.getInt("coin"), 40);
  // Not on disk, so the same value again is another attempt, not a no-op.
  EXPECT_FALSE(s.setInt("coin", 40));
  EXPECT_EQ(log.lines(), 2) << log.text();
}

// Each setter returns false and logs its own line, hence two. The folder was empty at the load, so
// a main file at the end could only come from one of these refused sets.
TEST_F(SettingsStore, AnEmptyKeyIsRefused) {
  Settings s;
  s.setFolder(dir);
  engine::LogCapture log;
  EXPECT_FALSE(s.setInt("", 3));
  EXPECT_FALSE(s.setBool("", true));
  EXPECT_FALSE(s.has(""));
  EXPECT_EQ(log.lines(), 2) << log.text();
  EXPECT_FALSE(fs::exists(main)) << "a refused value must not be written";
}

TEST_F(SettingsStore, TheDefaultFolderIsTheUsersDataFolderForTheApp) {
  // Lies inside the fixture's folder, so TearDown also removes what this test writes.
  const std::string home = dir + "/xdg";
  const char* old = getenv("XDG_DATA_HOME");
  // Copied at once, because the pointer from getenv may stop being valid when setenv changes the
  // same variable.
  std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  Settings s;
  s.setAppIdentity("TestOrg", "TestApp");
  // These checks use EXPECT, so a failure still reaches the code below that restores the variable
  // for later tests.
  EXPECT_EQ(s.folder(), home + "/TestOrg/TestApp");
  EXPECT_TRUE(s.setInt("coin", 1));
  EXPECT_TRUE(fs::is_regular_file(home + "/TestOrg/TestApp/settings.dat"));
  // A variable that was unset must be removed again; setting it to an empty string would leave it
  // defined.
  if (old) {
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
}

// ---- each step of a write ----

// System calls that forward to the real ones, note what they did and can
// make the n-th call fail as a full disk or a dying card would.
namespace faults {
// Shared state of the wrappers, which are plain functions and have no other place to keep it. Each
// wrapper adds its entry before it can fail, so "FAILED" directly follows the call it belongs to.
std::vector<std::string> trace;
// Zero-based index of the call to fail; -1 matches no call, so everything is forwarded.
int failAt = -1;
int crashAt = -1;  // the process dies there, as if killed (in a forked child)
// Number of calls so far, which is also the index of the call now being made until failNow counts
// it.
int calls = 0;

// Each wrapper calls this once, so one counter numbers all kinds of call together. With failAt 1,
// the open has index 0 and passes, the write has index 1 and fails, and calls after it work again,
// clean-up included. _exit ends the process without running destructors or exit handlers, so
// nothing tidies up as it would in a normal exit.
bool failNow() {
  if (calls == crashAt) _exit(0);
  if (calls++ != failAt) return false;
  trace.push_back("FAILED");
  // Set after push_back, so that nothing done for the trace can overwrite the error code the
  // caller will read.
  errno = EIO;
  return true;
}
int open(const char* path, int flags, mode_t mode) {
  // Only the last part of a path is noted, and a folder gets a fixed word, because the temporary
  // folder has a different name on each run and the trace is compared with fixed text.
  trace.push_back((flags & O_DIRECTORY) ? "open folder" : "open " + fs::path(path).filename().string());
  if (failNow()) return -1;
  return ::open(path, flags, mode);
}
ssize_t write(int fd, const void* data, size_t size) {
  trace.push_back("write");
  // Tested before failNow, which would exit at the same index with nothing written; this way the
  // file is left with half its bytes.
  if (calls == crashAt) {
    (void)::write(fd, data, size / 2);  // killed half way through
    _exit(0);
  }
  if (failNow()) return -1;
  return ::write(fd, data, size);
}
int fsync(int fd) {
  trace.push_back("fsync");
  if (failNow()) return -1;
  return ::fsync(fd);
}
int close(int fd) {
  trace.push_back("close");
  // The real close comes first, so a simulated failure does not leave the descriptor open. An
  // error of the real close is still passed on.
  int r = ::close(fd);  // the descriptor is gone even when close reports an error
  return failNow() ? -1 : r;
}
int rename(const char* from, const char* to) {
  trace.push_back("rename " + fs::path(from).filename().string() + " " + fs::path(to).filename().string());
  // A failed rename does not reach the real call, so both names stay as they were.
  if (failNow()) return -1;
  return ::rename(from, to);
}

// Installs the faulty calls for one scope.
struct Installed {
  explicit Installed(int failAtCall, int crashAtCall = -1) {
    trace.clear();
    calls = 0;
    failAt = failAtCall;
    crashAt = crashAtCall;
    old = engine::durable::setSystemCalls(
        {&faults::open, &faults::write, &faults::fsync, &faults::close, &faults::rename});
  }
  ~Installed() { engine::durable::setSystemCalls(old); }
  engine::durable::SystemCalls old;
};
}  // namespace faults

TEST_F(SettingsStore, AWriteFlushesTheNewFileMovesTheOldAsideThenFlushesTheFolder) {
  Settings s;
  s.setFolder(dir);
  // Creates a main file first; without one there would be nothing to move aside in the write being
  // traced.
  ASSERT_TRUE(s.setInt("coin", 1));
  {
    faults::Installed watch(-1);
    ASSERT_TRUE(s.batch().setInt("coin", 2).setBool("mapStep1", true).setInt("rewardVideoStepNum", 3).commit());
  }
  // The order matters. The data is flushed before the rename, so the final name does not point at
  // content still waiting to be written. The old file is moved aside before the new one takes its
  // name, so between the two renames the backup holds a complete record. Flushing the folder makes
  // the renames themselves durable.
  const std::vector<std::string> expected = {"open settings.dat.tmp",
                                             "write",
                                             "fsync",
                                             "close",
                                             "rename settings.dat settings.dat.bak",
                                             "rename settings.dat.tmp settings.dat",
                                             "open folder",
                                             "fsync",
                                             "close"};
  EXPECT_EQ(faults::trace, expected) << "a batch is one write of the whole store";
  EXPECT_EQ(decodeFile(main),
            (SettingsValues{{"coin", {'i', 2}}, {"mapStep1", {'b', 1}}, {"rewardVideoStepNum", {'i', 3}}}));
  EXPECT_EQ(decodeFile(backup), (SettingsValues{{"coin", {'i', 1}}}));
}

TEST_F(SettingsStore, ABatchStoresAllOrNothing) {
  Settings s;
  s.setFolder(dir);
  ASSERT_TRUE(s.batch().setInt("coin", 5).setBool("mapStep1", true).commit());
  {
    // Kept in a block of its own, so the batch is destroyed without a commit before coin is read.
    Settings::Batch dropped = s.batch();
    dropped.setInt("coin", 6);
  }
  EXPECT_EQ(s.getInt("coin"), 5) << "a batch never committed stores nothing";

  engine::LogCapture log;
  // The good key comes first, so this would catch a batch that applies its values one by one until
  // it meets a bad one.
  EXPECT_FALSE(s.batch().setInt("coin", 7).setBool("", true).commit());
  EXPECT_EQ(log.lines(), 1) << log.text();
  EXPECT_EQ(s.getInt("coin"), 5) << "one refused key refuses the whole batch";
  EXPECT_FALSE(s.has(""));

  {
    faults::Installed watch(-1);
    // Gives exactly the values already stored; the commit reports success without a single system
    // call, not even an open.
    EXPECT_TRUE(s.batch().setInt("coin", 5).setBool("mapStep1", true).commit());
  }
  EXPECT_TRUE(faults::trace.empty()) << "values already stored are not written again";
  EXPECT_EQ(decodeFile(main), (SettingsValues{{"coin", {'i', 5}}, {"mapStep1", {'b', 1}}}));
}

// Whichever call of a set fails: the set says so in one line, and a later
// launch finds a complete record, with either the old or the new value.
TEST_F(SettingsStore, AnyFailingStepOfASetIsReportedAndLeavesACompleteFile) {
  int callsOfOneSet = 0;
  {
    Settings s;
    s.setFolder(dir);
    ASSERT_TRUE(s.setInt("coin", 1));
    ASSERT_TRUE(s.setInt("coin", 2));
    faults::Installed count(-1);
    ASSERT_TRUE(s.setInt("coin", 3));
    callsOfOneSet = faults::calls;
  }
  ASSERT_EQ(callsOfOneSet, 9);
  const int kBackupRename = 4, kRenameIntoPlace = 5;
  for (int failing = 0; failing < callsOfOneSet; ++failing) {
    SCOPED_TRACE("call " + std::to_string(failing) + " fails");
    fs::remove_all(dir);
    fs::create_directories(dir);
    Settings s;
    s.setFolder(dir);
    ASSERT_TRUE(s.setInt("coin", 1));
    ASSERT_TRUE(s.setInt("coin", 2));
    engine::LogCapture log;
    bool stored;
    {
      faults::Installed broken(failing);
      stored = s.setInt("coin", 3);
    }
    EXPECT_EQ(log.lines(), 1) << log.text();
    // Only a failed backup still lets the set succeed (with its own line).
    EXPECT_EQ(stored, failing == kBackupRename) << log.text();
    EXPECT_EQ(s.getInt("coin"), 3) << "the value is kept for this run";
    EXPECT_FALSE(fs::exists(main + ".tmp"));

    s.reset();
    engine::LogCapture relaunch;
    Settings later;
    later.setFolder(dir);
    int coin = later.getInt("coin");
    EXPECT_TRUE(coin == 2 || coin == 3) << "got " << coin;
    if (failing == kRenameIntoPlace) {
      // The old file was already moved aside: the backup holds it whole.
      EXPECT_EQ(later.loadedFrom(), Settings::Source::Backup);
      EXPECT_EQ(coin, 2);
      EXPECT_EQ(relaunch.lines(), 1) << relaunch.text();
    } else {
      EXPECT_EQ(later.loadedFrom(), Settings::Source::File);
      EXPECT_EQ(relaunch.lines(), 0) << relaunch.text();
    }
  }
}

// The process killed at each system call of a batch commit in turn (a write
// cut half way): the next launch finds every value of the old record or
// every value of the new one.
TEST_F(SettingsStore, AKillAtAnyStepOfABatchLeavesTheOldOrTheNewRecordWhole) {
  const SettingsValues before = {
      {"coin", {'i', 20}}, {"mapStep1", {'b', 0}}, {"mapStep3", {'b', 0}}, {"rewardVideoStepNum", {'i', 1}}};
  const SettingsValues after = {
      {"coin", {'i', 35}}, {"mapStep1", {'b', 1}}, {"mapStep3", {'b', 1}}, {"rewardVideoStepNum", {'i', 2}}};
  auto commit = [](Settings& s, const SettingsValues& v) {
    Settings::Batch b = s.batch();
    for (const auto& [key, typed] : v) {
      if (typed.first == 'b') {
        b.setBool(key, typed.second != 0);
      } else {
        b.setInt(key, typed.second);
      }
    }
    return b.commit();
  };
  auto prepare = [&] {
    fs::remove_all(dir);
    fs::create_directories(dir);
    Settings s;
    s.setFolder(dir);
    ASSERT_TRUE(commit(s, {{"coin", {'i', 3}}}));  // an older generation, so the backup is in play
    ASSERT_TRUE(commit(s, before));
  };
  int steps = 0;
  {
    prepare();
    Settings s;
    s.setFolder(dir);
    faults::Installed count(-1);
    ASSERT_TRUE(commit(s, after));
    steps = faults::calls;
  }
  ASSERT_GT(steps, 0);
  bool sawOld = false, sawNew = false;
  for (int crash = 0; crash <= steps; ++crash) {
    SCOPED_TRACE("killed at call " + std::to_string(crash));
    prepare();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Settings s;
      s.setFolder(dir);
      faults::Installed dying(-1, crash);
      commit(s, after);
      _exit(0);  // past the last step: the commit finished
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    engine::LogCapture quiet;  // a relaunch after a kill may say what it cleaned up
    Settings later;
    later.setFolder(dir);
    SettingsValues seen;
    for (const auto& [key, typed] : after) {
      seen[key] = {typed.first, typed.first == 'b' ? later.getBool(key) : later.getInt(key, -1)};
    }
    EXPECT_TRUE(seen == before || seen == after)
        << "coin " << seen["coin"].second << ", mapStep1 " << seen["mapStep1"].second;
    sawOld = sawOld || seen == before;
    sawNew = sawNew || seen == after;
  }
  EXPECT_TRUE(sawOld && sawNew) << "the kills should fall both before and after the commit point";
}

TEST_F(SettingsStore, ASettingsFileThatIsNotARegularFileIsNeverOpened) {
  struct Case {
    const char* name;
    bool withBackup;
    Settings::Source from;
  } cases[] = {{"a FIFO, with a backup", true, Settings::Source::Backup},
               {"a FIFO, without a backup", false, Settings::Source::Defaults}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // mkfifo fails if the name is taken, and the first case ends with a regular file there.
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (c.withBackup) writeFile(backup, engine::encodeSettings({{"coin", {'i', 9}}}));
    ASSERT_EQ(mkfifo(main.c_str(), 0644), 0);
    alarm(10);  // opening a FIFO without a writer would block: end the run instead
    engine::LogCapture log;
    Settings s;
    s.setFolder(dir);
    // Cancels the pending alarm, which would otherwise end the process during a later test.
    alarm(0);
    EXPECT_EQ(s.loadedFrom(), c.from);
    EXPECT_EQ(s.getInt("coin"), c.withBackup ? 9 : 0);
    EXPECT_EQ(log.lines(), 1) << log.text();
    EXPECT_TRUE(log.contains("not a regular file")) << log.text();
    EXPECT_TRUE(log.contains(main)) << log.text();
    ASSERT_TRUE(s.setInt("coin", 10)) << "the next write replaces it with a real file";
    EXPECT_TRUE(fs::is_regular_file(main));
  }
}

// ---- the file format ----

TEST(SettingsFormat, TheTextIsExactlyTheDocumentedOne) {
  // The checksum below comes from an independent CRC-32 (zlib's).
  SettingsValues v = {{"mapStep1", {'b', 1}}, {"coin", {'i', 7}}, {"odd key%", {'i', -12}}};
  // Lines come out in key order, not in the order given above: coin, mapStep1, odd key%. In the
  // key, the space becomes %20 and the percent sign %25, so a space can separate the fields.
  EXPECT_EQ(engine::encodeSettings(v),
            "settings 1\n"
            "i coin 7\n"
            "b mapStep1 1\n"
            "i odd%20key%25 -12\n"
            "crc32 ab4d8086\n");
  SettingsValues back;
  std::string why;
  ASSERT_TRUE(engine::decodeSettings(engine::encodeSettings(v), &back, &why)) << why;
  EXPECT_EQ(back, v);
}

TEST(SettingsFormat, NoSingleBitFlipAndNoTruncationIsAccepted) {
  const std::string good =
      engine::encodeSettings({{"coin", {'i', 1234}}, {"mapStep1", {'b', 1}}, {"rewardVideoStepNum", {'i', 2}}});
  // A key that the good text does not contain, so any change to the output, a cleared map
  // included, shows up.
  const SettingsValues untouched = {{"sentinel", {'i', 1}}};
  for (size_t at = 0; at < good.size(); ++at) {
    for (int bit = 0; bit < 8; ++bit) {
      std::string bad = good;
      // Covers the header and the checksum line as well as the values. Flipping bit 5 of a letter
      // changes only its case, so "crc32" with a capital letter has to be refused too.
      bad[at] = static_cast<char>(bad[at] ^ (1 << bit));
      SettingsValues out = untouched;
      std::string why;
      ASSERT_FALSE(engine::decodeSettings(bad, &out, &why)) << "flip of bit " << bit << " at byte " << at;
      ASSERT_FALSE(why.empty());
      ASSERT_EQ(out, untouched) << "a rejected file changed the values";
    }
  }
  // Goes from the empty text up to the text that lacks just its final newline.
  for (size_t len = 0; len < good.size(); ++len) {
    SettingsValues out;
    std::string why;
    ASSERT_FALSE(engine::decodeSettings(good.substr(0, len), &out, &why)) << "accepted the first " << len << " bytes";
  }
}

TEST(SettingsFormat, WellFormedButImpossibleValuesAreRejected) {
  // Valid checksums over bodies that no writer produces.
  auto withChecksum = [](const std::string& body) {
    std::string text = body;
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char ch : text) {
      c ^= ch;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    char line[32];
    std::snprintf(line, sizeof line, "crc32 %08x\n", c ^ 0xFFFFFFFFu);
    return text + line;
  };
  // The helper must agree with the store before it can judge anything.
  ASSERT_EQ(withChecksum("settings 1\ni coin 7\n"), engine::encodeSettings({{"coin", {'i', 7}}}));
  const char* bodies[] = {
      "settings 1\nb flag 2\n",           // a bool that is neither 0 nor 1
      "settings 1\ni coin 2147483648\n",  // beyond int
      "settings 1\ni coin 12x\n",         // not a number
      "settings 1\nx coin 1\n",           // unknown type
      "settings 1\ni  1\n",               // empty key
      "settings 1\ni bad%zzkey 1\n",      // broken escape
      "settings 1\ni two words 1\n",      // unescaped space
      "settings 1\n\n",                   // empty line
      "settings one\ni coin 1\n",         // version not a number
  };
  for (const char* body : bodies) {
    SettingsValues out;
    std::string why;
    EXPECT_FALSE(engine::decodeSettings(withChecksum(body), &out, &why)) << body;
  }
}

}  // namespace

// Two copies of the game on one folder. Whatever order they open and write
// in, what the first one saved survives: the later copy never writes, and
// says so once.
TEST_F(SettingsStore, ASecondCopyOnTheFolderNeverOverwritesWhatTheFirstSaved) {
  struct Case {
    const char* name;
    bool folderExists;
    bool secondWritesFirst;  // the later copy is the first to change a value
  } cases[] = {
      {"folder there, the holder writes first", true, false},
      {"folder there, the other copy writes first", true, true},
      {"no folder yet, the first writer takes it", false, false},
      {"no folder yet, the other copy writes first", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    const std::string folder = dir + "/data";
    if (c.folderExists) fs::create_directories(folder);
    engine::LogCapture log;
    auto first = std::make_unique<Settings>();
    first->setFolder(folder);
    auto second = std::make_unique<Settings>();
    second->setFolder(folder);
    if (c.secondWritesFirst) {
      second->setInt("coin", 500);
      first->setBool("mapStep1", true);
    } else {
      first->setBool("mapStep1", true);
      second->setInt("coin", 500);
    }
    // Both copies go on changing values, the other copy after the first
    // has ended too.
    first->setBool("mapPlay", true);
    second->setBool("mapStep3", true);
    first.reset();
    second->setInt("coin", 700);
    EXPECT_EQ(second->getInt("coin"), 700) << "the other copy plays on with its own values";

    // One line from the copy that does not save, naming the folder (and
    // without a folder, each copy's "does not exist" at its load).
    EXPECT_EQ(log.lines(), c.folderExists ? 1 : 3) << log.text();
    std::string said = log.text();
    EXPECT_NE(said.find("another copy of the game"), std::string::npos) << said;
    EXPECT_NE(said.find(folder), std::string::npos) << said;

    second.reset();
    Settings later;
    later.setFolder(folder);
    EXPECT_EQ(later.loadedFrom(), Settings::Source::File);
    const bool firstHeld = c.folderExists || !c.secondWritesFirst;
    if (firstHeld) {
      EXPECT_TRUE(later.getBool("mapStep1")) << "the first copy's progress was erased";
      EXPECT_TRUE(later.getBool("mapPlay"));
      EXPECT_FALSE(later.has("coin")) << "the copy that does not hold the folder wrote";
    } else {
      // The other copy wrote into the new folder first, so it holds it.
      EXPECT_EQ(later.getInt("coin"), 700);
      EXPECT_TRUE(later.getBool("mapStep3"));
      EXPECT_FALSE(later.has("mapStep1")) << "a copy that found the folder written since wrote over it";
    }
    later.reset();
  }
}

TEST_F(SettingsStore, TheFolderIsHeldUntilItsCopyEndsHoweverItEnds) {
  // A copy that holds the folder and dies without letting it go.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Settings s;
    s.setFolder(dir);
    bool held = s.writable() && s.setInt("coin", 3);
    _exit(held ? 0 : 1);  // no destructors: as a crash would end
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(fs::exists(dir + "/settings.lock")) << "the lock file is left behind, as after a crash";

  engine::LogCapture log;
  Settings next;
  next.setFolder(dir);
  EXPECT_TRUE(next.writable()) << "a lock left by a copy that ended must not keep the folder";
  EXPECT_TRUE(next.setInt("coin", 4));
  // A relaunch of the same copy on the same folder keeps holding it.
  next.setFolder(dir);
  EXPECT_TRUE(next.writable());
  EXPECT_TRUE(next.setInt("coin", 5));
  EXPECT_EQ(log.lines(), 0) << log.text();

  Settings other;
  other.setFolder(dir);
  EXPECT_FALSE(other.writable());
  EXPECT_FALSE(other.setInt("coin", 6));
  next.reset();
  Settings after;
  after.setFolder(dir);
  EXPECT_EQ(after.getInt("coin"), 5);
}
