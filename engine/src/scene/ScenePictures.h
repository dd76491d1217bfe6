// Internal: how the timeline changes the picture of a loaded node, kept apart
// so that timeline evaluation does not depend on the drawing classes.
#pragma once
#include <string>

namespace engine {
class Node;
// Shows another picture on a sprite or progress bar (keeping its content
// size); other nodes are left alone.
void setScenePicture(Node* node, const std::string& picture);
}  // namespace engine
