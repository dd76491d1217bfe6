#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Options.h"

namespace {

bool parse(std::vector<const char*> args, Options* o, std::string* error) {
  // argv[0] holds the program name, so the case's own arguments have to start at index 1. The
  // vector is passed by value, which leaves the caller's list unchanged.
  args.insert(args.begin(), "game");
  return parseOptions(static_cast<int>(args.size()), args.data(), o, error);
}

TEST(DesktopOptions, AcceptedCommandLines) {
  Options o;
  std::string error;
  ASSERT_TRUE(parse({}, &o, &error)) << error;
  EXPECT_EQ(540, o.width);
  EXPECT_EQ(816, o.height);
  EXPECT_FALSE(o.headless);
  EXPECT_FALSE(o.quiet);
  EXPECT_LT(o.frames, 0);
  EXPECT_FALSE(o.sound);

  ASSERT_TRUE(parse({"--headless", "--window", "320x200", "--frames", "0", "--shot", "a.png", "--quiet"}, &o, &error))
      << error;
  EXPECT_TRUE(o.headless);
  EXPECT_TRUE(o.quiet);
  EXPECT_EQ(320, o.width);
  EXPECT_EQ(200, o.height);
  EXPECT_EQ(0, o.frames);
  EXPECT_EQ("a.png", o.shot);

  ASSERT_TRUE(parse({"--headless", "--sound"}, &o, &error)) << error;
  EXPECT_TRUE(o.sound);

  ASSERT_TRUE(parse({"--check-content", "/some/dir"}, &o, &error)) << error;
  EXPECT_EQ("/some/dir", o.checkContent);

  // Seed 0 is valid although zero events are refused below. 5000000000 does not fit in 32 bits, so
  // the count has to stay 64-bit from parsing to storage.
  ASSERT_TRUE(parse({"--monkey", "0", "--events", "5000000000"}, &o, &error)) << error;
  EXPECT_EQ(0, o.monkeySeed);
  EXPECT_EQ(5000000000LL, o.monkeyEvents);
}

TEST(DesktopOptions, RejectedCommandLinesSayWhy) {
  struct Case {
    std::vector<const char*> args;
    const char* mentions;
  } cases[] = {
      {{"--bogus"}, "--bogus"},          {{"--window"}, "needs a value"},
      {{"--window", "540"}, "WxH"},      {{"--window", "0x10"}, "WxH"},
      {{"--window", "10x99999"}, "WxH"}, {{"--window", "10x10x"}, "WxH"},
      {{"--frames", "-3"}, "--frames"},  {{"--frames", "12abc"}, "--frames"},
      {{"--shot"}, "needs a value"},     {{"--headless", "extra"}, "extra"},
      {{"--monkey", "-1"}, "--monkey"},  {{"--monkey", "99999999999999999999"}, "--monkey"},
      {{"--events", "0"}, "--events"},   {{"--events", "10k"}, "--events"},
  };
  for (const Case& c : cases) {
    Options o;
    std::string error;
    EXPECT_FALSE(parse(c.args, &o, &error)) << c.args[0];
    EXPECT_NE(std::string::npos, error.find(c.mentions)) << "error \"" << error << "\" should mention " << c.mentions;
  }
}

std::map<std::string, std::string> gEnv;
const char* fakeEnv(const char* name) {
  auto it = gEnv.find(name);
  return it == gEnv.end() ? nullptr : it->second.c_str();
}

TEST(DesktopOptions, AWindowWithNoDisplayIsRefusedWithAHintOfHeadless) {
  struct Case {
    std::map<std::string, std::string> env;
    const char* driver;  // what SDL picked once open
    bool beforeRefused, afterRefused;
  } cases[] = {
      {{}, "offscreen", true, true},
      {{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, "dummy", true, true},
      {{{"DISPLAY", ":0"}}, "x11", false, false},
      {{{"DISPLAY", ":9"}}, "offscreen", false, true},  // a display that could not be reached
      {{{"WAYLAND_DISPLAY", "wayland-0"}}, "wayland", false, false},
      {{{"SDL_VIDEODRIVER", "dummy"}}, "dummy", false, false},  // asked for by name
  };
  for (const Case& c : cases) {
    gEnv = c.env;
    const std::string before = noDisplayReason(&fakeEnv), after = noDisplayReason(&fakeEnv, c.driver);
    EXPECT_EQ(c.beforeRefused, !before.empty()) << c.driver << ": " << before;
    EXPECT_EQ(c.afterRefused, !after.empty()) << c.driver << ": " << after;
    for (const std::string& why : {before, after}) {
      if (why.empty()) continue;
      EXPECT_NE(std::string::npos, why.find("--headless")) << why;
      EXPECT_EQ(std::string::npos, why.find('\n')) << "one line: " << why;
    }
  }
  gEnv.clear();
}

TEST(DesktopOptions, InputsAreFoundWhereTheUserStandsThenInTheProject) {
  namespace fs = std::filesystem;
  char tmpl[] = "/tmp/options-test-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(tmpl));
  const fs::path root = fs::path(tmpl) / "project", here = fs::path(tmpl) / "elsewhere";
  fs::create_directories(root / "tests/scripts");
  fs::create_directories(root / "build/content");
  fs::create_directories(here / "mine");
  std::ofstream(root / "tests/scripts/launch.txt") << "wait 1\n";
  std::ofstream(here / "mine/steps.txt") << "wait 1\n";
  std::ofstream(here / "tests.txt") << "wait 1\n";
  const fs::path before = fs::current_path();
  fs::current_path(here);
  struct Case {
    std::string given, taken;
  } cases[] = {
      {"tests/scripts/launch.txt", (root / "tests/scripts/launch.txt").string()},  // the README's example
      {"mine/steps.txt", "mine/steps.txt"},                                        // the user's own
      {"tests.txt", "tests.txt"},
      {"nowhere.txt", "nowhere.txt"},  // left for the game to say it cannot read it
      {"/abs/x.txt", "/abs/x.txt"},
  };
  for (const Case& c : cases) {
    Options o;
    o.script = c.given;
    o.shot = c.given;  // written: always where the user stands
    findProjectInputs(&o, root.string());
    EXPECT_EQ(c.taken, o.script) << c.given;
    EXPECT_EQ(c.given, o.shot);
  }
  Options o;
  o.checkContent = "build/content";
  o.content = "build/content";
  o.dataDir = "build/content";
  findProjectInputs(&o, root.string());
  EXPECT_EQ((root / "build/content").string(), o.checkContent);
  EXPECT_EQ((root / "build/content").string(), o.content);
  EXPECT_EQ("build/content", o.dataDir) << "the saved progress stays where the user asked";
  fs::current_path(before);
  fs::remove_all(tmpl);
}

}  // namespace
