#include "engine/Lifetime.h"

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/Host.h"
#include "engine/Log.h"
#include "engine/Ref.h"

namespace engine {

void resetForRelaunch() {
  Director::instance().reset();
  Audio::instance().reset();
  Files::instance().clearSearchPaths();
  forgetFileProblems();
}

void shutdown() {
  Director::instance().reset();
  ReleasePool::instance().drain();
  setHost(nullptr);
  Audio::instance().close();
}

}  // namespace engine
