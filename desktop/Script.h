// Scripts that play the game as a player would, one command a line:
//   wait SECONDS                 step 1/60 s frames for that long
//   tap TARGET                   touch down and up at the target, one frame
//   drag TARGET TARGET... SECONDS  down at the first, move each frame through the others in turn
//                                (the time shared evenly between the legs), up at the last
//   back                         press and release the back key
//   shot FILE                    write the screen to FILE (.png or .jpg)
//   expect visible PATH | expect hidden PATH | expect opacity PATH N
//   expect scene N               the screen manager's current screen
//   expect data NAME VALUE       a game-state property by name
//   expect host METHOD [COUNT]   calls seen by the desktop host (exactly COUNT, or at least one)
//   expect file PATH [W H]       the file exists (a relative PATH is in the data folder); with W H it is a
//                                whole PNG or JPEG picture of W x H pixels
//   expect locked NAME N | expect unlocked NAME N   the lock registry's state of item N of NAME
//   expect text PATH TEXT        a bitmap-font label shows exactly TEXT (one word)
//   host reward-ready | host reward-closed
//   gate pass | gate fail        answer the open grown-ups' gate rightly (it closes and what it guards
//                                happens) or wrongly (it stays open with a new question)
//   screen N                     change to screen N (1..9) as a button would, loading sequence included
//   set data NAME VALUE          set a bool or int game-state property by name (as expect data reads it)
//   restart                      end the game and launch it again as a new process would, on the same
//                                settings folder and content (what was not saved is gone)
//   seed N                       restart the random draws from N, so the steps after it play alike
//                                whatever ran before
// TARGET is "X,Y" in window pixels (origin lower-left) or a node path "a/b/c":
// the first node named a found depth-first in the running scene, then
// children by name; a node is tapped at its centre. Blank lines and lines
// starting with # are skipped. A number that does not fit what it counts
// (seconds below 0 or too many frames to count, an opacity other than a
// whole 0..255, a count other than a whole number >= 0) fails the step.
#pragma once
#include <iosfwd>
#include <string>

namespace engine {
class DesktopHost;
class Node;
class Platform;
}  // namespace engine

// Plays the script; prints one line per step to out. Returns 0 when every
// step held, 1 at the first failed expectation, unknown node or bad line
// (naming the line), 2 when the file cannot be read.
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

// The node a path names in the running scene, or null.
engine::Node* findNodeByPath(const std::string& path);
