#include "overlay/RuvoButtonLayer.h"

using namespace engine;

RuvoButtonLayer* RuvoButtonLayer::create() { return makeObject<RuvoButtonLayer>(); }

RuvoButtonLayer* RuvoButtonLayer::getInstance() {
  static RuvoButtonLayer* instance = [] {
    RuvoButtonLayer* layer = create();
    if (layer) layer->retain();
    return layer;
  }();
  return instance;
}

void RuvoButtonLayer::changeScene() {}
