// The desktop executable: the game in a real window (the mouse is the
// finger, Escape the back key) or headless in fixed 1/60 s frames, optionally
// playing a script of player steps.
#include <SDL.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "DemoScene.h"
#include "DesktopNotes.h"
#include "Monkey.h"
#include "Options.h"
#include "PhoneActions.h"
#ifndef __EMSCRIPTEN__
#include "ProcessClock.h"
#endif
#include "Script.h"
#include "app/RuvoMain.h"
#include "engine/Audio.h"
#include "engine/Browser.h"
#include "engine/BrowserHost.h"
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
    // SDL_GetBasePath ends its path with a separator, so no slash is added, and its string belongs
    // to the caller, hence SDL_free. Without a base path the folder is looked up from the current
    // directory.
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
    std::cout << usageText("game") << "\n" << scriptUsage();
    return 0;
  }
#ifdef MB_PROJECT_ROOT
  findProjectInputs(&options, MB_PROJECT_ROOT);
#endif
  if (!options.checkContent.empty()) {
#ifdef HAVE_CONTENT_CHECK
    return runContentCheck(options.checkContent, std::cout);
#else
    std::cerr << "game: the content check is not built into this executable\n";
    return 2;
#endif
  }

  if (options.headless) {
    // Nothing to show and nothing to hear: SDL's dummy video driver, and no
    // audio device unless --sound asks for one (SDL's dummy audio driver
    // then, unless the caller chose another).
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!options.sound) engine::Audio::instance().setBackend(engine::makeSilentBackend());
  }
  const auto env = [](const char* name) -> const char* { return std::getenv(name); };
  if (!options.headless) {
    std::string why = noDisplayReason(env);
    if (!why.empty()) {
      std::cerr << "game: " << why << "\n";
      return 1;
    }
  }
  // Notes for the tester: lines on stderr (stdout stays the script's and the
  // frame count's), and in a window a note for host calls.
  std::ostream* notes = options.quiet ? nullptr : &std::cerr;
  ScreenLine screenLine(std::cerr);
  std::unique_ptr<DesktopToast> toast;
#ifdef __EMSCRIPTEN__
  // The page is no desktop window: no notes over the picture, no tester's keys.
  const bool desktopWindow = false;
#else
  const bool desktopWindow = !options.headless;
#endif
  if (desktopWindow) toast = std::make_unique<DesktopToast>();
  // SDL found no display and fell back to a driver that shows nothing.
  auto noDisplay = [&env, &options]() -> std::string {
    if (options.headless) return "";
    const char* driver = SDL_GetCurrentVideoDriver();
    return noDisplayReason(env, driver ? driver : "");
  };

  engine::PlatformConfig config;
  if (!options.demo) config.context = AppDelegate::contextAttributes();
  config.width = options.width;
  config.height = options.height;
  config.headless = options.headless;
  config.title = "Mother & Baby Care";

  engine::DesktopHost* host = nullptr;
  engine::Settings& settings = engine::Settings::instance();
  std::string data;
  GameSetup setup;
  if (!options.demo) {
    settings.setAppIdentity("ruvo", "mombaby");
#ifdef __EMSCRIPTEN__
    settings.setFolderLock(engine::makeBrowserFolderLock);
#endif
    setup.contentRoot = options.content.empty() ? defaultContentFolder() : options.content;
    setup.settingsFolder = options.dataDir;
#ifdef __EMSCRIPTEN__
    std::unique_ptr<engine::DesktopHost> desktopHost = std::make_unique<engine::BrowserHost>();
#else
    auto desktopHost = std::make_unique<engine::DesktopHost>();
#endif
    host = desktopHost.get();
    if (!options.hostLog.empty()) host->setLogFile(options.hostLog);
    data = options.dataDir.empty() ? settings.folder() : options.dataDir;
    host->setPictureFolder(engine::joinPath(data.empty() ? "." : data, "pictures"));
    host->setPhoneActions(phoneActions());
    host->setEcho(notes);
    if (toast) {
      host->setCallObserver([&toast, host](const engine::HostCall& call) {
        if (!host->opensSomething(call.method)) return;
        toast->show("desktop only \u2014 " + call.method + ": " + host->phoneAction(call.method));
      });
    }
    setup.host = std::move(desktopHost);
    if (notes) setup.screenWatcher = &screenLine;
    // The launch needs no drawing: it runs while the window's renderer is
    // made (see PlatformConfig::whileOpening), unless there is no display.
    config.whileOpening = [&setup, &noDisplay] {
      if (noDisplay().empty()) startGame(std::move(setup));
    };
  }
  std::unique_ptr<engine::Platform> platform = engine::Platform::open(config);
  if (!platform) {
    std::cerr << "game: cannot open the " << (options.headless ? "headless output" : "window") << "\n";
    return 1;
  }
  {
    std::string why = noDisplay();
    if (!why.empty()) {
      std::cerr << "game: " << why << "\n";
      return 1;
    }
  }
  if (desktopWindow) {
    platform->setWindowOverlay([&toast](engine::Renderer& r) { toast->draw(r); });
    if (notes) {
      *notes << "game: close the window to quit; keys: Escape = back, F1 / F2 = the host reports a reward video"
                " ready / closed, F11 = full screen\n";
    }
  }
  if (options.demo) {
    engine::Director::instance().runScene(createDemoScene());
  } else if (notes && settings.writable()) {
    // A folder another copy holds has said so in its own line.
    *notes << "game: progress is saved in " << (data.empty() ? "memory only (no usable data folder)" : data) << "\n";
  }
#ifndef __EMSCRIPTEN__
  // MB_FIRST_FRAME=1: the time from the process's start to the first
  // picture shown, on stdout (bench/first_frame.sh).
  if (desktopWindow && std::getenv("MB_FIRST_FRAME")) {
    platform->setFirstPresentHook(
        [] { std::cout << "game first frame: " << msSinceProcessStart() << " ms" << std::endl; });
  }
#endif
  if (desktopWindow) {
    engine::Platform* window = platform.get();
    platform->setKeyHook([host, window](const std::string& key) {
      if (key == "F11")
        window->toggleFullscreen();
      else if (host && key == "F1")
        host->simulateRewardVideoReady();
      else if (host && key == "F2")
        host->simulateRewardVideoClosed();
      else
        return false;
      return true;
    });
  }

  int status = 0;
  if (options.monkeySeed >= 0 && host) {
    MonkeyOptions monkey;
    monkey.seed = static_cast<uint64_t>(options.monkeySeed);
    monkey.events = options.monkeyEvents;
    monkey.gateOnly = options.monkeyGateOnly;
    status = runMonkey(monkey, *platform, *host, std::cout);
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
  platform->setWindowOverlay(nullptr);
  toast.reset();
  engine::shutdown();
  platform.reset();
  return status;
}
