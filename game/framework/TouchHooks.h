// How a game object listens to touches: one swallowing listener whose four
// hooks are the object's virtual onTouchBegan / onTouchMoved / onTouchEnded /
// onTouchCancelled (Touch*). The caller registers it (scene-graph or fixed
// priority) and keeps it only as long as the object lives.
#pragma once
#include "engine/Input.h"

// Not yet owned; null when it cannot be made (the caller then has no
// listener and the object gets no touches).
template <class Owner>
engine::TouchListener* makeTouchHooksListener(Owner* owner) {
  return engine::makeForwardingListener(owner, &Owner::onTouchBegan, &Owner::onTouchMoved, &Owner::onTouchEnded,
                                        &Owner::onTouchCancelled);
}
