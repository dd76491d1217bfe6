// The desktop executable: a real window (the mouse is the finger, Escape the
// back key) or a headless run of fixed 1/60 s frames, showing the demo scene.
#include <iostream>
#include <memory>
#include <string>

#include "DemoScene.h"
#include "Options.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/Ref.h"

#ifdef HAVE_CONTENT_CHECK
#include "ContentCheck.h"
#endif

int main(int argc, char** argv) {
  Options options;
  std::string error;
  if (!parseOptions(argc, argv, &options, &error)) {
    std::cerr << "game: " << error << "\n" << usageText("game");
    return 2;
  }
  if (options.help) {
    std::cout << usageText("game");
    return 0;
  }
  if (!options.checkContent.empty()) {
#ifdef HAVE_CONTENT_CHECK
    return runContentCheck(options.checkContent, std::cout);
#else
    std::cerr << "game: the content check is not built into this executable\n";
    return 2;
#endif
  }

  engine::PlatformConfig config;
  config.width = options.width;
  config.height = options.height;
  config.headless = options.headless;
  std::unique_ptr<engine::Platform> platform = engine::Platform::open(config);
  if (!platform) {
    std::cerr << "game: cannot open the " << (options.headless ? "headless output" : "window") << "\n";
    return 1;
  }
  engine::Director& director = engine::Director::instance();
  director.runScene(createDemoScene());

  int frames = 0;
  if (options.headless) {
    int wanted = options.frames >= 0 ? options.frames : Options::kDefaultHeadlessFrames;
    frames = platform->runFixed(wanted);
  } else {
    frames = platform->runRealTime(options.frames);
  }
  std::cout << "game: " << frames << " frames\n";

  int status = 0;
  if (!options.shot.empty()) {
    if (platform->saveScreenshot(options.shot)) {
      std::cout << "game: wrote " << options.shot << "\n";
    } else {
      std::cerr << "game: could not write " << options.shot << "\n";
      status = 1;
    }
  }
  director.reset();
  engine::ReleasePool::instance().drain();
  platform.reset();
  return status;
}
