// Whether something lies over a screen view.
//
// Listeners with a fixed negative priority are asked before everything drawn
// in scene-graph order, so a view that listens that way (the item list) must
// step aside itself when something is shown above its screen. Over the
// screen counts, in drawing order:
//   - a visible view laid over it in the main layer (a mini-game): any
//     visible child of RuvoMainLayer drawn after the one holding `view`;
//   - any visible child of RuvoUiLayer (lock, purchase and mini-game dialogs);
//   - a visible view (a RuvoBaseView) on RuvoEffectLayer: the screenshot
//     dialog or the loading picture. Particles, stars, hands and drag copies
//     are plain sprites there and do not count.
#pragma once

namespace engine {
class Node;
}

class ScreenCover {
public:
  // True when something above lies over the screen that holds `view`.
  // A null view, or one outside the main layer, is only checked against the
  // dialog and effect layers.
  static bool getIsScreenCovered(engine::Node* view);
};
