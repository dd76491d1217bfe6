// The eight balloons that celebrate a finished activity and the show: they
// rise from just below the window to its top edge, where they go, each up
// its own fifth of the width ("common/qiu1.png" .. "qiu4.png" twice, at
// twice the small scale), four at once and four 0.8 s later, each taking
// 1.0 to 2.9 s (random, in tenths). They are added at `z` among the
// parent's children: below zero they rise behind what the parent shows at
// zero (the show screen keeps its figures in sight that way).
#pragma once

namespace engine {
class Node;
}

void addRisingBalloons(engine::Node* parent, int z = 0);
