// The root layers are process-lifetime singletons: made by their create() on
// the first call, kept (one extra reference) and never released. Each one
// registers its resetForTests() for the way back to a fresh launch.
#pragma once
#include "state/FreshLaunch.h"

template <class Layer>
Layer* rootLayerInstance() {
  static Layer* instance = [] {
    Layer* layer = Layer::create();
    if (layer) {
      layer->retain();
      FreshLaunch::track(layer, &Layer::resetForTests);
    }
    return layer;
  }();
  return instance;
}
