// The root layers are process-lifetime singletons: made by their create() on
// the first call, kept (one extra reference) and never released or reset.
#pragma once

template <class Layer>
Layer* rootLayerInstance() {
  static Layer* instance = [] {
    Layer* layer = Layer::create();
    if (layer) layer->retain();
    return layer;
  }();
  return instance;
}
