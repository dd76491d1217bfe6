/*
 * Feeds argument lists to parseOptions and checks both outcomes: the fields filled in after an
 * accepted line, and the error text after a refused one. Both tests go through the parse helper,
 * which supplies the program name that a real command line starts with. Accepted lines reuse one
 * Options object, while each refused line gets a fresh one.
 */
#include <gtest/gtest.h>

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
      {{"--bogus"}, "--bogus"},
      {{"--window"}, "needs a value"},
      {{"--window", "540"}, "WxH"},
      {{"--window", "0x10"}, "WxH"},
      {{"--window", "10x99999"}, "WxH"},
      {{"--window", "10x10x"}, "WxH"},
      {{"--frames", "-3"}, "--frames"},
      {{"--frames", "12abc"}, "--frames"},
      {{"--shot"}, "needs a value"},
      {{"--headless", "extra"}, "extra"},
      {{"--monkey", "-1"}, "--monkey"},
      {{"--monkey", "99999999999999999999"}, "--monkey"},
      {{"--events", "0"}, "--events"},
      {{"--events", "10k"}, "--events"},
  };
  for (const Case& c : cases) {
    Options o;
    std::string error;
    EXPECT_FALSE(parse(c.args, &o, &error)) << c.args[0];
    EXPECT_NE(std::string::npos, error.find(c.mentions)) << "error \"" << error << "\" should mention " << c.mentions;
  }
}

}  // namespace
