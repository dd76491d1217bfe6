// Scripts that play the game as a player would, one command a line. The
// commands live in one table in Script.cpp; scriptUsage() (printed by
// `game --help`) is made from it, so it is the list to read.
#pragma once
#include <iosfwd>
#include <string>

namespace engine {
class DesktopHost;
class Node;
class Platform;
}  // namespace engine

// Every command with its words and what it does, made from the command table.
std::string scriptUsage();

// Plays the script; prints one line per step to out. Returns 0 when every
// step held, 1 at the first failed expectation, unknown node or bad line
// (naming the line) or when the process is asked to quit before the end
// (quitAsked; the step under way stops at once), 2 when the file cannot be
// read.
int runScript(const std::string& path, engine::Platform& platform, engine::DesktopHost& host, std::ostream& out);

// The same, with points "X,Y" written for a window of `takenOn` pixels moved
// in proportion onto the current window (another size), and, with
// `keepGoing`, failed steps counted in *failed and played past (measuring a
// whole game on a window its points were not written for).
struct ScriptPlay {
  float takenOnWidth = 0, takenOnHeight = 0;  // 0: points as written
  bool keepGoing = false;
  int* failed = nullptr;
};
int runScript(const std::string& path, engine::Platform& platform, engine::DesktopHost& host, std::ostream& out,
              const ScriptPlay& play);

// Ends the game and launches it again as a new process would, on the same
// settings folder, content and host (what was not saved is gone). Returns
// what the launch returns.
bool relaunchGame();

// True once the process has been asked to quit (SIGTERM, SIGINT, the window
// closed, Platform::requestQuit): scripted play checks it every frame, so
// every mode stops within a frame and ends through the usual shutdown. Any
// player input queued meanwhile is dropped: scripted play makes its own.
bool quitAsked(engine::Platform& platform);

// The node a path names in the running scene (the first, depth-first, of
// every node it names), or null.
engine::Node* findNodeByPath(const std::string& path);
