// Sounds played on General MIDI instruments: a score of timed notes rendered
// through the sound font with our own sequencer, and the game's three pieces
// of background music written as note data.
#pragma once
#include <string>
#include <vector>

namespace gen {

// The drum kit's channel in General MIDI.
constexpr int kDrumChannel = 9;

// One channel's instrument: a GM program (0-based), its volume and pan.
struct Instrument {
  int channel = 0;
  int program = 0;
  int volume = 100;  // 0..127
  int pan = 64;      // 0 left .. 127 right
};

struct NoteEvent {
  double at = 0;      // seconds from the start
  double length = 0;  // seconds the key is held
  int channel = 0;
  int key = 60;  // MIDI key; on the drum channel, the drum
  int velocity = 100;
};

struct Score {
  std::vector<Instrument> instruments;
  std::vector<NoteEvent> notes;
  double seconds = 1;  // the length of the result
  // Rendered past the end for the last notes' release and echo, which is
  // then laid over the start, so a looping sound runs on without a seam.
  bool loops = false;
  float reverb = 0.35f;  // the echo's level, 0..1
};

// Mono samples at kSoundRate, peak-normalised to `peak`. False with a reason
// when the sound font cannot be loaded.
bool renderScore(const Score& score, float peak, std::vector<float>* samples, std::string* reason);

// The sound font the generator plays (a General MIDI .sf2).
std::string soundFontPath();

// The score of a named piece ("title", "activities", "minigame"), one pass
// through its whole form. False with a reason for an unknown name or note
// data that does not add up to whole bars.
bool composePiece(const std::string& name, Score* score, std::string* reason);
std::vector<std::string> pieceNames();

// Parses one line of note data into events, for the pieces and the effects:
// tokens "C5q", "F#4e", "Bb3h", "rq" (a rest), "C4+E4+G4h" (a chord) and
// "|" bar lines. Lengths: s 1/16, e 1/8, d 3/16, q 1/4, D 3/8, h 1/2,
// H 3/4, w a whole note. `barSixteenths` > 0 checks every bar's length.
// Returns the length in sixteenths, or -1 with a reason.
int parseLine(const std::string& line, double secondsPerSixteenth, double start, int channel, int velocity,
              int transpose, int barSixteenths, std::vector<NoteEvent>* out, std::string* reason);

}  // namespace gen
