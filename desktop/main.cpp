// The desktop executable: the game in a real window (the mouse is the
// finger, Escape the back key) or headless in fixed 1/60 s frames, optionally
// playing a script of player steps.
#include <SDL.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "DemoScene.h"
#include "Monkey.h"
#include "Options.h"
#include "Script.h"
#include "app/RuvoMain.h"
#include "engine/DesktopHost.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/Host.h"
#include "engine/Lifetime.h"
#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/Settings.h"

#ifdef HAVE_CONTENT_CHECK
#include "ContentCheck.h"
#endif

namespace {

// The generated pack of the build this executable belongs to (bin/../content).
std::string defaultContentFolder() {
  std::string folder = "content";
  if (char* base = SDL_GetBasePath()) {
    folder = std::string(base) + "../content";
    SDL_free(base);
  }
  return folder;
}

}  // namespace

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

  if (options.headless) {
    // Nothing to show and nothing to hear: SDL's dummy drivers, unless the
    // caller chose others.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
  engine::PlatformConfig config;
  if (!options.demo) config.context = AppDelegate::contextAttributes();
  config.width = options.width;
  config.height = options.height;
  config.headless = options.headless;
  config.title = "Mother & Baby Care";
  std::unique_ptr<engine::Platform> platform = engine::Platform::open(config);
  if (!platform) {
    std::cerr << "game: cannot open the " << (options.headless ? "headless output" : "window") << "\n";
    return 1;
  }
  engine::Director& director = engine::Director::instance();

  engine::DesktopHost* host = nullptr;
  if (options.demo) {
    director.runScene(createDemoScene());
  } else {
    engine::Settings& settings = engine::Settings::instance();
    settings.setAppIdentity("ruvo", "mombaby");
    GameSetup setup;
    setup.contentRoot = options.content.empty() ? defaultContentFolder() : options.content;
    setup.settingsFolder = options.dataDir;
    auto desktopHost = std::make_unique<engine::DesktopHost>();
    host = desktopHost.get();
    if (!options.hostLog.empty()) host->setLogFile(options.hostLog);
    std::string data = options.dataDir.empty() ? settings.folder() : options.dataDir;
    host->setPictureFolder(engine::joinPath(data.empty() ? "." : data, "pictures"));
    setup.host = std::move(desktopHost);
    platform->setKeyHook([host](const std::string& key) {
      if (key == "F1") host->simulateRewardVideoReady();
      else if (key == "F2") host->simulateRewardVideoClosed();
      else return false;
      return true;
    });
    startGame(std::move(setup));
  }

  int status = 0;
  if (options.monkeySeed >= 0 && host) {
    status = runMonkey({static_cast<uint64_t>(options.monkeySeed), options.monkeyEvents}, *platform, *host, std::cout);
  } else if (!options.script.empty() && host) {
    status = runScript(options.script, *platform, *host, std::cout);
  } else {
    int frames = 0;
    if (options.headless) {
      frames = platform->runFixed(options.frames >= 0 ? options.frames : Options::kDefaultHeadlessFrames);
    } else {
      frames = platform->runRealTime(options.frames);
    }
    std::cout << "game: " << frames << " frames\n";
  }

  if (!options.shot.empty()) {
    if (platform->saveScreenshot(options.shot)) {
      std::cout << "game: wrote " << options.shot << "\n";
    } else {
      std::cerr << "game: could not write " << options.shot << "\n";
      if (status == 0) status = 1;
    }
  }
  engine::shutdown();
  platform.reset();
  return status;
}
