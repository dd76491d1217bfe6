// Placeholder until dispatch lands: listeners are accepted and dropped.
#include "engine/Input.h"

namespace engine {
TouchListener* TouchListener::create() { return makeObject<TouchListener>(); }
KeyListener* KeyListener::create() { return makeObject<KeyListener>(); }
void Input::addTouchListener(TouchListener*, Node*) {}
void Input::addTouchListener(TouchListener*, int) {}
void Input::addKeyListener(KeyListener*, Node*) {}
void Input::removeTouchListener(TouchListener*) {}
void Input::removeKeyListener(KeyListener*) {}
void Input::removeListenersFor(Node*) {}
void Input::pauseFor(Node*) {}
void Input::resumeFor(Node*) {}
void Input::touchDown(Vec2) {}
void Input::touchMove(Vec2) {}
void Input::touchUp(Vec2) {}
void Input::touchCancel() {}
void Input::keyDown(Key) {}
void Input::keyUp(Key) {}
std::size_t Input::touchListenerCount() const { return 0; }
void Input::clear() {}
}  // namespace engine
