// Ending what the engine runs, in the one order that is safe: the scene and
// everything it holds go first (their clean-up may still touch audio, files
// or the host), then the services under them.
#pragma once

namespace engine {

// Back to a fresh start inside one process, for a relaunch (tests, the
// headless runner): no scene, timers, actions, listeners or posted tasks
// (the release pool drained), audio closed with its failures forgotten, no
// search paths. The content root, the host, the settings store and the
// window size stay as they are.
void resetForRelaunch();

// The end of a run: as resetForRelaunch for the scene and what it holds,
// then the host is uninstalled and the audio device closed.
void shutdown();

}  // namespace engine
