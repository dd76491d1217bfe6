// DesktopHost: what it records, what it answers, and how its simulated
// call-backs reach the main thread.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/DesktopHost.h"
#include "engine/Director.h"
#include "engine/Host.h"
#include "engine/Log.h"

namespace fs = std::filesystem;

namespace {

// Slash-separated class name handed to the calls below; it comes back unchanged in the log lines,
// as in "call org/example/Helper.showExit ()V".
constexpr const char* kHelper = "org/example/Helper";

// Copies the whole file through its stream buffer, newlines included, so a log can be compared
// exactly. A file that cannot be opened gives an empty string, and the comparison then fails.
std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The installed host, the call-back table and the Director outlive a single test, so both ends of
// each test put them back to a known state. Each test also gets a temporary folder of its own, so
// pictures and logs from one run cannot be mistaken for another's.
class DesktopHostTest : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp writes the generated name over the six X characters, so this must be a writable
    // array and not a pointer to a literal.
    char tmpl[] = "/tmp/desktop-host-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    engine::Director::instance().reset();
    engine::clearHostCallbacks();
  }
  void TearDown() override {
    engine::setHost(nullptr);
    // Registered call-backs capture locals of the test body by reference. Those locals are gone by
    // now, so the call-backs must not stay registered for a later frame.
    engine::clearHostCallbacks();
    engine::Director::instance().reset();
    fs::remove_all(dir);
  }
  std::string dir;
};

TEST_F(DesktopHostTest, EveryCallIsRecordedInMemoryAndAsLogLines) {
  engine::DesktopHost host;
  const std::string logPath = dir + "/host.log";
  ASSERT_TRUE(host.setLogFile(logPath));
  host.setPictureFolder(dir + "/pictures/");
  host.setMissing("onMore");

  EXPECT_TRUE(host.callVoid(kHelper, "showAdmobJNI"));
  std::string first = host.callString(kHelper, "getSDPictures");
  std::string second = host.callString(kHelper, "getSDPictures");
  EXPECT_FALSE(host.callVoid(kHelper, "onMore")) << "a missing method is not a call made";
  EXPECT_EQ(host.callString(kHelper, "onMore"), "") << "a missing method answers nothing";
  host.simulateRewardVideoClosed();

  EXPECT_EQ(first, dir + "/pictures/screenshot-1.png");
  EXPECT_EQ(second, dir + "/pictures/screenshot-2.png");
  EXPECT_TRUE(fs::is_directory(dir + "/pictures")) << "the picture folder is made so the game can write there";

  ASSERT_EQ(host.calls().size(), 5u);
  EXPECT_EQ(host.calls()[1].answer, first);
  EXPECT_TRUE(host.calls()[3].missing);
  EXPECT_FALSE(host.calls()[0].missing);
  EXPECT_EQ(host.callCount("getSDPictures"), 2);
  EXPECT_EQ(host.callCount("onMore"), 2);
  EXPECT_EQ(host.callCount("hideAdmobJNI"), 0);

  // Lines are flushed as they happen, so a running game's log can be read.
  EXPECT_EQ(readFile(logPath),
            "call org/example/Helper.showAdmobJNI ()V\n"
            "call org/example/Helper.getSDPictures ()Ljava/lang/String; -> \"" +
                first +
                "\"\n"
                "call org/example/Helper.getSDPictures ()Ljava/lang/String; -> \"" +
                second +
                "\"\n"
                "call org/example/Helper.onMore ()V (missing)\n"
                "call org/example/Helper.onMore ()Ljava/lang/String; (missing)\n"
                "callback rewardVideoClosed\n");

  // A second host appends to the same log rather than wiping it.
  engine::DesktopHost next;
  ASSERT_TRUE(next.setLogFile(logPath));
  next.callVoid(kHelper, "showExit");
  EXPECT_NE(readFile(logPath).find("callback rewardVideoClosed\ncall org/example/Helper.showExit ()V\n"),
            std::string::npos);
}

TEST_F(DesktopHostTest, EachCallIsEchoedAsWhatAPhoneWouldDoAndObserved) {
  engine::DesktopHost host;
  // The front end's table (the game's is desktop/PhoneActions.cpp).
  host.setPhoneActions({{"showCommon", "the host app would open its page here", true},
                        {"hideAdmobJNI", "the host app would hide its banner advert here", false},
                        {"onMore", "the host app would open its more-games page here", true}});
  std::ostringstream echo;
  host.setEcho(&echo);
  std::vector<std::string> seen;
  host.setCallObserver([&](const engine::HostCall& c) {
    seen.push_back(c.method + (host.opensSomething(c.method) ? " opens" : " quiet"));
  });
  host.setMissing("onMore");
  host.callVoid(kHelper, "showCommon");
  host.callVoid(kHelper, "hideAdmobJNI");
  host.callVoid(kHelper, "onMore");
  host.callVoid(kHelper, "noSuchMethod");
  EXPECT_EQ(
      "host: showCommon \u2014 the host app would open its page here\n"
      "host: hideAdmobJNI \u2014 the host app would hide its banner advert here\n"
      "host: onMore \u2014 missing here, so nothing happens\n"
      "host: noSuchMethod \u2014 a call the host app does not have\n",
      echo.str());
  EXPECT_EQ((std::vector<std::string>{"showCommon opens", "hideAdmobJNI quiet", "onMore opens", "noSuchMethod quiet"}),
            seen);

  host.setEcho(nullptr);
  host.callVoid(kHelper, "showExit");
  const std::string after = echo.str();
  EXPECT_EQ(4, static_cast<int>(std::count(after.begin(), after.end(), '\n'))) << "unset: no more lines";

  // Without a table the host knows no method: each is one it does not have,
  // and none opens anything.
  engine::DesktopHost bare;
  EXPECT_EQ("a call the host app does not have", bare.phoneAction("showCommon"));
  EXPECT_FALSE(bare.opensSomething("showCommon"));
}

TEST_F(DesktopHostTest, StringCallsAnswerNothingWithoutAUsableFolder) {
  engine::DesktopHost host;
  engine::LogCapture log;
  EXPECT_EQ(host.callString(kHelper, "getSDPictures"), "") << "no folder given";
  EXPECT_EQ(log.lines(), 0);

  // The temporary stream closes at the end of this statement, so a regular file now stands where a
  // parent folder is needed and the picture folder cannot be created.
  std::ofstream(dir + "/plainfile") << "x";
  host.setPictureFolder(dir + "/plainfile/pictures");
  EXPECT_EQ(host.callString(kHelper, "getSDPictures"), "");
  EXPECT_EQ(log.lines(), 1) << log.text();
  EXPECT_EQ(host.calls().size(), 2u) << "unanswered calls are still recorded";
}

TEST_F(DesktopHostTest, AnUnopenableLogFileIsReportedAndCallsAreStillKept) {
  engine::DesktopHost host;
  engine::LogCapture log;
  EXPECT_FALSE(host.setLogFile(dir + "/no/such/folder/host.log"));
  EXPECT_EQ(log.lines(), 1) << log.text();
  EXPECT_TRUE(log.contains("host.log")) << log.text();
  host.callVoid(kHelper, "showCommon");
  EXPECT_EQ(host.callCount("showCommon"), 1);
  // The count is still the one from the failed open: a later call does not report the absent log
  // again.
  EXPECT_EQ(log.lines(), 1);
}

TEST_F(DesktopHostTest, CallsOfTheWrongKindAreRefusedAndNotRecorded) {
  engine::DesktopHost host;
  engine::LogCapture log;
  // Three mismatches, one log line each: a void call with a String signature, a string call with a
  // void signature, and a void call whose signature takes a boolean. Refused calls leave no
  // record, whereas missing ones do.
  host.callVoid(kHelper, "getSDPictures", "()Ljava/lang/String;");
  EXPECT_EQ(host.callString(kHelper, "showBanner", "()V"), "");
  host.callVoid(kHelper, "showBanner", "(Z)V");
  EXPECT_EQ(log.lines(), 3) << log.text();
  EXPECT_TRUE(host.calls().empty());
}

TEST_F(DesktopHostTest, TheGameReachesTheInstalledHostAndNothingWithoutOne) {
  EXPECT_EQ(engine::currentHost(), nullptr);
  engine::hostCallVoid(kHelper, "showBanner");  // no host: skipped
  EXPECT_EQ(engine::hostCallString(kHelper, "getSDPictures"), "");

  auto owned = std::make_unique<engine::DesktopHost>();
  // Ownership moves into setHost below, so this plain pointer is kept to inspect the host
  // afterwards.
  engine::DesktopHost* host = owned.get();
  host->setPictureFolder(dir);
  EXPECT_EQ(engine::setHost(std::move(owned)), nullptr);
  EXPECT_EQ(engine::currentHost(), host);
  engine::hostCallVoid(kHelper, "showBanner");
  EXPECT_EQ(engine::hostCallString(kHelper, "getSDPictures"), dir + "/screenshot-1.png");
  EXPECT_EQ(host->callCount("showBanner"), 1);

  // Holding the returned pointer keeps the host alive, so the comparison does not use a dangling
  // address.
  std::unique_ptr<engine::Host> previous = engine::setHost(nullptr);
  EXPECT_EQ(previous.get(), host) << "the old host is handed back to the caller";
}

// Simulated call-backs are posted like the JNI ones: they wait for the next
// frame and run at its start, before that frame's timers.
TEST_F(DesktopHostTest, SimulatedCallbacksRunAtTheStartOfTheNextFrame) {
  engine::DesktopHost host;
  engine::Director& director = engine::Director::instance();
  std::vector<std::string> order;
  engine::setHostCallback(engine::kRewardVideoReady, [&] { order.push_back("ready"); });
  engine::setHostCallback(engine::kRewardVideoClosed, [&] { order.push_back("closed"); });
  director.scheduler().schedule(
      nullptr, "probe", [&](float) { order.push_back("timer"); }, 0, -1, 0);
  director.frame(1.0 / 60.0);
  order.clear();

  host.simulateRewardVideoReady();
  host.simulateRewardVideoClosed();
  EXPECT_TRUE(order.empty()) << "a call-back ran before the frame";
  director.frame(1.0 / 60.0);
  EXPECT_EQ(order, (std::vector<std::string>{"ready", "closed", "timer"}));
  director.frame(1.0 / 60.0);
  EXPECT_EQ(order, (std::vector<std::string>{"ready", "closed", "timer", "timer"}));
}

TEST_F(DesktopHostTest, CallbacksPostedFromOtherThreadsRunOnTheMainThread) {
  const std::thread::id mainThread = std::this_thread::get_id();
  // Plain variables suffice because the call-back runs inside frame() on this thread, after the
  // workers have been joined.
  int runs = 0;
  bool allOnMain = true;
  engine::setHostCallback(engine::kRewardVideoReady, [&] {
    ++runs;
    allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
  });
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 25; ++i) engine::postHostCallback(engine::kRewardVideoReady);
    });
  }
  // Joining first guarantees that all 4 x 25 = 100 posts are queued before the frame. The single
  // frame must then run every one of them, without merging posts of the same name.
  for (auto& t : threads) t.join();
  EXPECT_EQ(runs, 0);
  engine::Director::instance().frame(1.0 / 60.0);
  EXPECT_EQ(runs, 100);
  EXPECT_TRUE(allOnMain);
}

TEST_F(DesktopHostTest, ACallbackNobodyRegisteredIsReportedWhenItArrives) {
  engine::DesktopHost host;
  engine::LogCapture log;
  // The fixture cleared the call-back table, so this name has no handler; posting it stays silent
  // and the next frame logs the one line.
  host.simulateCallback("somethingElse");
  EXPECT_EQ(log.lines(), 0) << "reported at delivery, not at posting";
  engine::Director::instance().frame(1.0 / 60.0);
  EXPECT_EQ(log.lines(), 1) << log.text();
  EXPECT_TRUE(log.contains("somethingElse")) << log.text();
}

}  // namespace
