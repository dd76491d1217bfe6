#include "Music.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "Sounds.h"
#include "engine/Log.h"

#ifndef CONTENT_SOUNDFONT
#define CONTENT_SOUNDFONT "/usr/share/sounds/sf2/TimGM6mb.sf2"
#endif

namespace gen {

namespace {

// ---------------------------------------------------------------- rendering

void fluidLog(int, const char* message, void*) { engine::logf("CONTENT", "sound font synthesiser: %s", message); }

// The synthesiser's own chatter stays out of the build's output: what goes
// wrong is said once, in the reason the caller reports. Only its panics
// come through.
void quietSynthLog() {
  static bool done = false;
  if (done) return;
  done = true;
  fluid_set_log_function(FLUID_PANIC, fluidLog, nullptr);
  fluid_set_log_function(FLUID_ERR, nullptr, nullptr);
  fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
  fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
  fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
}

struct Synth {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  ~Synth() {
    if (synth) delete_fluid_synth(synth);
    if (settings) delete_fluid_settings(settings);
  }
};

// A key going down or up at a sample.
struct KeyChange {
  long sample;
  bool on;
  int channel, key, velocity;
};

}  // namespace

std::string soundFontPath() { return CONTENT_SOUNDFONT; }

bool renderScore(const Score& score, float peak, std::vector<float>* samples, std::string* reason) {
  samples->clear();
  quietSynthLog();
  Synth s;
  s.settings = new_fluid_settings();
  if (!s.settings) {
    *reason = "the synthesiser cannot start";
    return false;
  }
  fluid_settings_setnum(s.settings, "synth.sample-rate", kSoundRate);
  fluid_settings_setnum(s.settings, "synth.gain", 0.4);
  fluid_settings_setint(s.settings, "synth.chorus.active", 0);
  fluid_settings_setint(s.settings, "synth.reverb.active", score.reverb > 0 ? 1 : 0);
  fluid_settings_setnum(s.settings, "synth.reverb.room-size", 0.5);
  fluid_settings_setnum(s.settings, "synth.reverb.damp", 0.4);
  fluid_settings_setnum(s.settings, "synth.reverb.width", 1.0);
  fluid_settings_setnum(s.settings, "synth.reverb.level", std::min(1.f, std::max(0.f, score.reverb)));
  fluid_settings_setint(s.settings, "synth.threadsafe-api", 0);
  // Only the samples of the instruments a sound plays are read from the font.
  fluid_settings_setint(s.settings, "synth.dynamic-sample-loading", 1);
  s.synth = new_fluid_synth(s.settings);
  if (!s.synth) {
    *reason = "the synthesiser cannot start";
    return false;
  }
  // A font that failed once is not tried again for every sound.
  static bool fontFailed = false;
  const std::string font = soundFontPath();
  if (fontFailed || fluid_synth_sfload(s.synth, font.c_str(), 1) == FLUID_FAILED) {
    fontFailed = true;
    *reason = "cannot load the sound font \"" + font + "\" (install timgm6mb-soundfont)";
    return false;
  }
  for (const Instrument& in : score.instruments) {
    if (in.channel != kDrumChannel) fluid_synth_program_change(s.synth, in.channel, in.program);
    fluid_synth_cc(s.synth, in.channel, 7, in.volume);
    fluid_synth_cc(s.synth, in.channel, 10, in.pan);
    fluid_synth_cc(s.synth, in.channel, 91, 64);  // how much of it goes to the echo
  }

  std::vector<KeyChange> changes;
  changes.reserve(score.notes.size() * 2);
  for (const NoteEvent& n : score.notes) {
    long on = std::lround(n.at * kSoundRate), off = std::lround((n.at + n.length) * kSoundRate);
    changes.push_back({on, true, n.channel, n.key, std::max(1, std::min(127, n.velocity))});
    changes.push_back({std::max(on + 1, off), false, n.channel, n.key, 0});
  }
  // Releases before presses at the same sample, so a repeated key sounds again.
  std::stable_sort(changes.begin(), changes.end(), [](const KeyChange& a, const KeyChange& b) {
    return a.sample != b.sample ? a.sample < b.sample : (!a.on && b.on);
  });

  const long length = std::max(1L, std::lround(score.seconds * kSoundRate));
  const long total = length + (score.loops ? 3 * kSoundRate : 0);
  std::vector<float> left(size_t(total), 0.f), right(size_t(total), 0.f);
  long done = 0;
  auto renderTo = [&](long until) {
    until = std::min(until, total);
    while (done < until) {
      int n = int(std::min(until - done, 4096L));
      fluid_synth_write_float(s.synth, n, left.data() + done, 0, 1, right.data() + done, 0, 1);
      done += n;
    }
  };
  for (const KeyChange& c : changes) {
    renderTo(c.sample);
    if (c.on)
      fluid_synth_noteon(s.synth, c.channel, c.key, c.velocity);
    else
      fluid_synth_noteoff(s.synth, c.channel, c.key);
  }
  renderTo(total);

  samples->resize(size_t(length));
  for (long i = 0; i < length; ++i) (*samples)[size_t(i)] = 0.5f * (left[size_t(i)] + right[size_t(i)]);
  if (score.loops) {
    // What rings on past the end is heard again at the start of the next turn.
    for (long i = length; i < total; ++i)
      (*samples)[size_t((i - length) % length)] += 0.5f * (left[size_t(i)] + right[size_t(i)]);
  } else {
    long fade = std::min(length, long(kSoundRate / 40));
    for (long i = 0; i < fade; ++i) (*samples)[size_t(length - 1 - i)] *= float(i) / float(fade);
  }
  float top = 0;
  for (float v : *samples) top = std::max(top, std::fabs(v));
  if (top < 1e-4f) {
    *reason = "the synthesiser played nothing";
    return false;
  }
  for (float& v : *samples) v *= peak / top;
  return true;
}

// ---------------------------------------------------------------- note data

namespace {

int lengthOf(char c) {
  switch (c) {
    case 's': return 1;
    case 'e': return 2;
    case 'd': return 3;
    case 'q': return 4;
    case 'D': return 6;
    case 'h': return 8;
    case 'H': return 12;
    case 'w': return 16;
    default: return 0;
  }
}

// "C", "F#", "Bb" → pitch class; -1 when it is not a note name.
int pitchClass(const std::string& name, size_t* used) {
  static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.empty() || name[0] < 'A' || name[0] > 'G') return -1;
  int pc = base[name[0] - 'A'];
  *used = 1;
  if (name.size() > 1 && (name[1] == '#' || name[1] == 'b')) {
    pc += name[1] == '#' ? 1 : -1;
    *used = 2;
  }
  return (pc + 12) % 12;
}

// "C5" → 72.
int midiKey(const std::string& name) {
  size_t used = 0;
  int pc = pitchClass(name, &used);
  if (pc < 0 || used + 1 != name.size() || name[used] < '0' || name[used] > '8') return -1;
  int octave = name[used] - '0';
  // B#/Cb belong to the neighbouring octave by name; keep the written octave.
  int key = 12 * (octave + 1) + pc;
  if (name[0] == 'C' && used == 2 && name[1] == 'b') key += 12;
  if (name[0] == 'B' && used == 2 && name[1] == '#') key -= 12;
  return key;
}

}  // namespace

int parseLine(const std::string& line, double secondsPerSixteenth, double start, int channel, int velocity,
              int transpose, int barSixteenths, std::vector<NoteEvent>* out, std::string* reason) {
  std::istringstream in(line);
  std::string token;
  int at = 0, barStart = 0, bar = 1;
  auto checkBar = [&]() {
    if (barSixteenths > 0 && at - barStart != barSixteenths) {
      *reason = "bar " + std::to_string(bar) + " lasts " + std::to_string(at - barStart) + " sixteenths, not " +
                std::to_string(barSixteenths) + " (\"" + line.substr(0, 40) + "…\")";
      return false;
    }
    barStart = at;
    ++bar;
    return true;
  };
  while (in >> token) {
    if (token == "|") {
      if (!checkBar()) return -1;
      continue;
    }
    int len = lengthOf(token.back());
    std::string body = token.substr(0, token.size() - 1);
    if (len == 0 || body.empty()) {
      *reason = "bad note \"" + token + "\"";
      return -1;
    }
    if (body != "r") {
      std::istringstream keys(body);
      std::string name;
      while (std::getline(keys, name, '+')) {
        int key = midiKey(name);
        if (key < 0) {
          *reason = "bad note \"" + token + "\"";
          return -1;
        }
        // Held a little short of its length, so repeated notes are heard apart.
        double seconds = len * secondsPerSixteenth;
        out->push_back(
            {start + at * secondsPerSixteenth, std::max(0.02, seconds - 0.03), channel, key + transpose, velocity});
      }
    }
    at += len;
  }
  if (barSixteenths > 0 && at != barStart && !checkBar()) return -1;
  return at;
}

// ---------------------------------------------------------------- the pieces

namespace {

// A part of a piece: its tune and its chords, bar by bar. Chords are "F",
// "Dm", "C7", "Gmaj7", "Bm7" with an optional length (":h"); without one a
// chord lasts the whole bar.
struct Section {
  const char* melody;
  const char* chords;
};

// A voice playing the tune in one pass of the form.
struct Lead {
  int channel;
  int octave;  // added octaves
  int velocity;
};

// One pass: which section, played by which leads.
struct Pass {
  int section;
  std::vector<Lead> leads;
};

struct Drum {
  int key;
  // One character per eighth of the bar: 'X' loud, 'x' normal, 'o' soft.
  const char* pattern;
};

struct Piece {
  const char* name;
  int bpm;
  int beats;  // quarter-note beats in a bar
  std::vector<Instrument> instruments;
  int chordChannel, bassChannel;
  // Per eighth: bass 'R' root, 'F' fifth, 'O' octave; chords 'C'. The bass
  // takes its two patterns in turn, bar by bar.
  const char* bassEven;
  const char* bassOdd;
  const char* chordPattern;
  std::vector<Drum> drums;
  std::vector<Section> sections;
  std::vector<Pass> form;
};

// GM programs and drums used below.
enum Program {
  // clang-format off
  kPiano = 0, kClavinet = 7, kCelesta = 8, kGlockenspiel = 9, kMusicBox = 10, kVibraphone = 11, kMarimba = 12,
  kXylophone = 13, kNylonGuitar = 24, kAcousticBass = 32, kSynthBass = 38, kPizzicato = 45, kTuba = 58,
  kClarinet = 71, kFlute = 73, kSquareLead = 80, kSteelDrums = 114,
  // clang-format on
};
enum DrumKey {
  kKick = 36,
  kSnare = 38,
  kClap = 39,
  kLowTom = 45,
  kMidTom = 47,
  kHighTom = 50,
  kClosedHat = 42,
  kCrash = 49,
  kTambourine = 54,
  kMaracas = 70,
  kHighWood = 76,
  kTriangle = 81,
};

const std::vector<Piece>& pieces() {
  static const std::vector<Piece> all = {
      // The title: a bouncy song in F major.
      // clang-format off
      {"title", 112, 4,
       {{0, kXylophone, 100, 60}, {1, kFlute, 92, 70}, {2, kGlockenspiel, 68, 80}, {3, kMarimba, 110, 56},
        {4, kPiano, 66, 72}, {5, kAcousticBass, 110, 64}, {kDrumChannel, 0, 80, 64}},
       4, 5, "R...F.R.", "R...F.F.", "..C...C.",
       // clang-format on
       {{kKick, "X...x..."}, {kClap, "..x...x."}, {kMaracas, "xoxoxoxo"}},
       {
           {"F4e G4e A4q C5q A4q | Bb4e A4e G4q E4h | G4e A4e Bb4q D5q Bb4q | A4e G4e F4q A4h | "
            "F4e G4e A4q C5q F5q | E5e D5e C5q A4q F4q | G4q Bb4q A4q G4q | F4h rq C4q",
            "F | C | Bb | F | F | Dm | C7 | F"},
           {"F4e G4e A4q C5q A4q | Bb4e A4e G4q E4h | G4e A4e Bb4q D5q Bb4q | A4e G4e F4q A4h | "
            "D5e E5e F5q D5q Bb4q | C5e D5e C5q A4q F4q | G4e A4e G4e F4e E4q G4q | F4H rq",
            "F | C | Bb | F | Bb | F | C7 | F"},
           {"Bb4e Bb4e D5q Bb4e Bb4e D5q | C5e C5e E5q C5e C5e E5q | D5e C5e Bb4e A4e G4q Bb4q | A4e G4e F4e E4e F4h | "
            "Bb4e Bb4e D5q F5q D5q | C5e D5e E5q G5q E5q | F5q E5q D5q C5q | C5H rq",
            "Bb | C | Gm | F | Bb | C | Bb:h C7:h | C7"},
       },
       {{0, {{0, 0, 100}}}, {1, {{1, 0, 96}, {2, 1, 70}}}, {2, {{3, 0, 104}}}, {1, {{0, 0, 96}, {1, 0, 84}}}}},

      // The activities: a music-box waltz in G major.
      // clang-format off
      {"activities", 132, 3,
       {{0, kMusicBox, 105, 64}, {1, kCelesta, 100, 72}, {2, kClarinet, 82, 56}, {3, kVibraphone, 88, 80},
        {4, kPizzicato, 78, 70}, {5, kTuba, 84, 58}, {kDrumChannel, 0, 66, 64}},
       4, 5, "R.....", "F.....", "..C.C.",
       // clang-format on
       {{kKick, "x....."}, {kClosedHat, "..o.o."}, {kTambourine, "o....."}},
       {
           {"B4q D5q G5q | F#5q E5q D5q | E5q C5q A4q | D5H | C5q E5q A5q | G5q F#5q E5q | D5q E5q F#5q | G5h rq",
            "G | D | Am | D7 | Am | Em | D7 | G"},
           {"B4q D5q G5q | F#5q E5q D5q | E5q C5q A4q | D5q B4q G4q | C5q E5q G5q | B4q D5q G5q | "
            "A4e B4e C5q F#4q | G4h rq",
            "G | D | Am | G | C | G | D7 | G"},
           {"E5e F#5e G5q E5q | D5e E5e F#5q D5q | C5e D5e E5q C5q | B4H | E5e F#5e G5q A5q | B5q A5q G5q | "
            "F#5e G5e A5q F#5q | D5h rq",
            "C | D | Am | G | C | G | D7 | D7"},
       },
       {{0, {{0, 0, 100}}},
        {1, {{1, 0, 96}}},
        {2, {{2, 0, 92}}},
        {1, {{0, 0, 96}, {3, 0, 80}}},
        {2, {{1, 0, 96}, {2, -1, 80}}},
        {1, {{0, 0, 100}, {2, 0, 70}}}}},

      // The mini-games: a quick, busy tune in D major.
      // clang-format off
      {"minigame", 150, 4,
       {{0, kSquareLead, 74, 50}, {1, kMarimba, 112, 70}, {2, kXylophone, 100, 84}, {3, kSteelDrums, 100, 60},
        {4, kClavinet, 64, 76}, {5, kSynthBass, 96, 64}, {kDrumChannel, 0, 84, 64}},
       4, 5, "R.O.F.O.", "R.O.R.O.", ".C.C.C.C",
       // clang-format on
       {{kKick, "X.x.X.x."}, {kSnare, "..X...X."}, {kClosedHat, "oxoxoxox"}, {kHighWood, "......o."}},
       {
           {"D5e F#5e A5e F#5e D5e F#5e A5q | B5e A5e G5e F#5e E5q C#5q | D5e F#5e A5e F#5e D5e F#5e B5q | "
            "A5e G5e F#5e E5e D5h | G5e B5e D6e B5e G5e B5e D6q | F#5e A5e D6e A5e F#5e A5e D6q | "
            "E5e F#5e G5e E5e C#5e D5e E5q | D5q A4q D5q rq",
            "D | A | D:h G:h | A:h D:h | G | D | A7 | D"},
           {"B4q D5e B4e rq D5q | A4q C#5e A4e rq E5q | F#5e E5e D5e C#5e B4q D5q | C#5e D5e E5q A4h | "
            "B4q D5e B4e rq G5q | A5q F#5e D5e rq A5q | G5e F#5e E5e D5e C#5q E5q | D5h rh",
            "G | A | Bm | A | G | D | A7 | D"},
           {"F#5e F#5e rq F#5e G5e A5q | G5e G5e rq G5e A5e B5q | A5e A5e rq A5e G5e F#5q | E5e E5e rq E5e F#5e E5q | "
            "F#5e F#5e rq F#5e G5e A5q | B5e B5e rq B5e C#6e D6q | C#6e B5e A5e G5e F#5e E5e D5e C#5e | D5q A5q D6q rq",
            "D | G | D | A | D | G | A7 | D"},
       },
       {{0, {{1, 0, 104}, {0, 0, 70}}},
        {1, {{3, 0, 100}}},
        {2, {{2, 0, 100}}},
        {0, {{0, 0, 90}, {2, 0, 80}}},
        {1, {{1, 0, 100}, {3, 0, 86}}}}},
  };
  return all;
}

struct Chord {
  int at;  // sixteenths into the bar
  int root;
  std::vector<int> intervals;
};

bool parseChords(const std::string& text, int barSixteenths, std::vector<std::vector<Chord>>* bars,
                 std::string* reason) {
  std::istringstream in(text);
  std::string token;
  bars->assign(1, {});
  int at = 0;
  while (in >> token) {
    if (token == "|") {
      bars->push_back({});
      at = 0;
      continue;
    }
    std::string name = token, len;
    size_t colon = token.find(':');
    if (colon != std::string::npos) {
      name = token.substr(0, colon);
      len = token.substr(colon + 1);
    }
    size_t used = 0;
    int root = pitchClass(name, &used);
    std::string quality = root < 0 ? "?" : name.substr(used);
    static const std::pair<const char*, std::vector<int>> kinds[] = {
        {"", {0, 4, 7}}, {"m", {0, 3, 7}}, {"7", {0, 4, 7, 10}}, {"m7", {0, 3, 7, 10}}, {"maj7", {0, 4, 7, 11}}};
    const std::vector<int>* intervals = nullptr;
    for (const auto& k : kinds)
      if (quality == k.first) intervals = &k.second;
    int sixteenths = len.empty() ? barSixteenths : (len.size() == 1 ? lengthOf(len[0]) : 0);
    if (!intervals || sixteenths == 0) {
      *reason = "bad chord \"" + token + "\"";
      return false;
    }
    bars->back().push_back({at, root, *intervals});
    at += sixteenths;
  }
  return true;
}

// The chord sounding at a point of a bar.
const Chord* chordAt(const std::vector<Chord>& bar, int sixteenth) {
  const Chord* c = nullptr;
  for (const Chord& k : bar)
    if (k.at <= sixteenth) c = &k;
  return c;
}

// Folds a pitch class into [low, low + 12).
int fold(int pc, int low) { return low + ((pc - low) % 12 + 12) % 12; }

int velocityOf(char c) { return c == 'X' ? 104 : c == 'x' ? 80 : c == 'o' ? 52 : 0; }

}  // namespace

std::vector<std::string> pieceNames() {
  std::vector<std::string> names;
  for (const Piece& p : pieces()) names.push_back(p.name);
  return names;
}

bool composePiece(const std::string& name, Score* score, std::string* reason) {
  const Piece* piece = nullptr;
  for (const Piece& p : pieces())
    if (name == p.name) piece = &p;
  if (!piece) {
    *reason = "no piece \"" + name + "\"";
    return false;
  }
  const Piece& p = *piece;
  *score = Score();
  score->instruments = p.instruments;
  score->loops = true;
  score->reverb = 0.3f;
  const double sixteenth = 60.0 / p.bpm / 4;
  const int barSixteenths = p.beats * 4, eighths = p.beats * 2;
  double start = 0;
  int barNumber = 0;
  for (size_t pass = 0; pass < p.form.size(); ++pass) {
    const Section& section = p.sections[size_t(p.form[pass].section)];
    int length = 0;
    for (const Lead& lead : p.form[pass].leads) {
      length = parseLine(section.melody, sixteenth, start, lead.channel, lead.velocity, 12 * lead.octave, barSixteenths,
                         &score->notes, reason);
      if (length < 0) return false;
    }
    std::vector<std::vector<Chord>> bars;
    if (!parseChords(section.chords, barSixteenths, &bars, reason)) return false;
    const int barCount = length / barSixteenths;
    if (int(bars.size()) != barCount) {
      *reason = std::string(p.name) + ": " + std::to_string(bars.size()) + " bars of chords for " +
                std::to_string(barCount) + " bars of tune";
      return false;
    }
    for (int b = 0; b < barCount; ++b, ++barNumber) {
      const double barStart = start + b * barSixteenths * sixteenth;
      const char* bass = barNumber % 2 == 0 ? p.bassEven : p.bassOdd;
      const bool lastBar = b == barCount - 1;
      for (int e = 0; e < eighths; ++e) {
        const double at = barStart + e * 2 * sixteenth;
        const Chord* chord = chordAt(bars[size_t(b)], e * 2);
        if (!chord) continue;
        const int accent = e == 0 ? 10 : 0;
        // The bass holds until its next note.
        if (bass[e] != '.') {
          int next = e + 1;
          while (next < eighths && bass[next] == '.') ++next;
          int key = fold(chord->root, 40);
          if (bass[e] == 'F') key = fold(chord->root + 7, 40);
          if (bass[e] == 'O') key += 12;
          score->notes.push_back({at, (next - e) * 2 * sixteenth * 0.9, p.bassChannel, key, 96 + accent});
        }
        if (p.chordPattern[e] == 'C') {
          for (int interval : chord->intervals)
            score->notes.push_back({at, 2 * sixteenth * 0.8, p.chordChannel, fold(chord->root + interval, 55), 72});
        }
        // The last half of a pass's last bar is a roll down the toms.
        if (lastBar && e >= eighths / 2) {
          static const int toms[] = {kHighTom, kMidTom, kLowTom, kLowTom};
          score->notes.push_back({at, 0.1, kDrumChannel, toms[(e - eighths / 2) % 4], 84 + 4 * (e - eighths / 2)});
          continue;
        }
        for (const Drum& d : p.drums)
          if (int v = velocityOf(d.pattern[e])) score->notes.push_back({at, 0.1, kDrumChannel, d.key, v});
      }
      if (b == 0) score->notes.push_back({barStart, 0.5, kDrumChannel, pass == 0 ? kTriangle : kCrash, 70});
    }
    start += barCount * barSixteenths * sixteenth;
  }
  score->seconds = start;
  return true;
}

}  // namespace gen
