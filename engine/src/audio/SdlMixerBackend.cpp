// The SDL2_mixer backend.
//
// SDL2_mixer calls its channel-finished hook on its own audio thread with the
// audio device locked (and, for a halt, on the caller's thread inside the
// halt). Calling the mixer from there would deadlock, so the hook only counts
// the stop in ChannelEvents. Because the hook runs inside the same lock that
// Mix_PlayChannel takes, the stop of a channel's previous sound is always
// counted before the channel can be started again, which is the ordering
// Audio relies on.
//
// On the desktop the library is loaded when the mixer is first used (the
// audio device opens once the first frame is shown), not with the program:
// it and the decoders it brings take a few milliseconds to load and bind
// that the first frame would otherwise wait for.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/LateLibrary.h"

#ifdef __linux__
#include <dlfcn.h>
#endif

namespace engine {
namespace {

#ifdef ENGINE_LATE_LIBRARIES
// clang-format off
#define MB_MIXER_FUNCTIONS(X) \
  X(Mix_Init) \
  X(Mix_Quit) \
  X(Mix_OpenAudio) \
  X(Mix_CloseAudio) \
  X(Mix_QuerySpec) \
  X(Mix_AllocateChannels) \
  X(Mix_ChannelFinished) \
  X(Mix_HaltChannel) \
  X(Mix_HaltMusic) \
  X(Mix_FreeChunk) \
  X(Mix_FreeMusic) \
  X(Mix_LoadMUS_RW) \
  X(Mix_LoadWAV_RW) \
  X(Mix_PlayMusic) \
  X(Mix_PauseMusic) \
  X(Mix_ResumeMusic) \
  X(Mix_PlayingMusic) \
  X(Mix_PausedMusic) \
  X(Mix_GetMusicPosition) \
  X(Mix_Volume) \
  X(Mix_SetPanning) \
  X(Mix_PlayChannel) \
  X(Mix_Playing) \
  X(Mix_QuickLoad_RAW)
// clang-format on

// The library's functions, found on first use; `ready` false (and `why`
// said) when one is missing: the backend then opens no device.
struct MixerLibrary {
#define MB_MIXER_POINTER(f) decltype(&::f) f = nullptr;
  MB_MIXER_FUNCTIONS(MB_MIXER_POINTER)
#undef MB_MIXER_POINTER
  bool ready = true;
  std::string why;
};

const MixerLibrary& mixerLibrary() {
  static const MixerLibrary library = [] {
    static LateLibrary mixer("libSDL2_mixer-2.0.so.0");
    MixerLibrary l;
#define MB_MIXER_FIND(f)               \
  l.f = mixer.late<decltype(l.f)>(#f); \
  if (!l.f && l.ready) {               \
    l.ready = false;                   \
    l.why = mixer.why();               \
  }
    MB_MIXER_FUNCTIONS(MB_MIXER_FIND)
#undef MB_MIXER_FIND
    return l;
  }();
  return library;
}

bool mixerReady(std::string* why) {
  if (mixerLibrary().ready) return true;
  *why = mixerLibrary().why;
  return false;
}

// Every call below goes through the loaded library.
#define MB_MIXER_CALL(f) (*mixerLibrary().f)
#define Mix_Init MB_MIXER_CALL(Mix_Init)
#define Mix_Quit MB_MIXER_CALL(Mix_Quit)
#define Mix_OpenAudio MB_MIXER_CALL(Mix_OpenAudio)
#define Mix_CloseAudio MB_MIXER_CALL(Mix_CloseAudio)
#define Mix_QuerySpec MB_MIXER_CALL(Mix_QuerySpec)
#define Mix_AllocateChannels MB_MIXER_CALL(Mix_AllocateChannels)
#define Mix_ChannelFinished MB_MIXER_CALL(Mix_ChannelFinished)
#define Mix_HaltChannel MB_MIXER_CALL(Mix_HaltChannel)
#define Mix_HaltMusic MB_MIXER_CALL(Mix_HaltMusic)
#define Mix_FreeChunk MB_MIXER_CALL(Mix_FreeChunk)
#define Mix_FreeMusic MB_MIXER_CALL(Mix_FreeMusic)
#define Mix_LoadMUS_RW MB_MIXER_CALL(Mix_LoadMUS_RW)
#define Mix_LoadWAV_RW MB_MIXER_CALL(Mix_LoadWAV_RW)
#define Mix_PlayMusic MB_MIXER_CALL(Mix_PlayMusic)
#define Mix_PauseMusic MB_MIXER_CALL(Mix_PauseMusic)
#define Mix_ResumeMusic MB_MIXER_CALL(Mix_ResumeMusic)
#define Mix_PlayingMusic MB_MIXER_CALL(Mix_PlayingMusic)
#define Mix_PausedMusic MB_MIXER_CALL(Mix_PausedMusic)
#define Mix_GetMusicPosition MB_MIXER_CALL(Mix_GetMusicPosition)
#define Mix_Volume MB_MIXER_CALL(Mix_Volume)
#define Mix_SetPanning MB_MIXER_CALL(Mix_SetPanning)
#define Mix_PlayChannel MB_MIXER_CALL(Mix_PlayChannel)
#define Mix_Playing MB_MIXER_CALL(Mix_Playing)
#define Mix_QuickLoad_RAW MB_MIXER_CALL(Mix_QuickLoad_RAW)
#else
// Linked with the program.
bool mixerReady(std::string*) { return true; }
#endif

#ifdef __linux__
// The system's sound library (which SDL loads for its ALSA driver) prints
// its own errors to stderr, a screenful on a machine without a sound card.
// The failure reaches the game anyway, as one AUDIO line, so its printer is
// replaced by one that says nothing. The library stays loaded, so SDL's
// later load finds it with the quiet printer in place.
void quietAlsaPrinter(const char*, int, const char*, int, const char*, ...) {}

void silenceSoundLibrary() {
  static bool done = false;
  if (done) return;
  done = true;
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (!alsa) return;  // no ALSA: nothing to silence
  using Printer = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetPrinter = int (*)(Printer);
  if (auto set = reinterpret_cast<SetPrinter>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&quietAlsaPrinter);
}
#else
void silenceSoundLibrary() {}
#endif

std::atomic<ChannelEvents*> gEvents{nullptr};

void onChannelFinished(int channel) {
  if (ChannelEvents* events = gEvents.load(std::memory_order_acquire)) events->finished(channel);
}

std::string mixError() {
  const char* e = Mix_GetError();
  return e && *e ? e : "unknown mixer error";
}

// The mixer's own by-path loaders do not always close the stream they open
// when a load fails (a file shorter than a sound header leaks it), so every
// file is opened here and the stream closed by us, whatever the mixer says.
SDL_RWops* openFile(const std::string& path, std::string* error) {
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) *error = SDL_GetError();
  return rw;
}

struct SdlMusic : AudioClip {
  Mix_Music* music = nullptr;
  SDL_RWops* stream = nullptr;    // music is decoded from it while it plays
  Mix_Music** current = nullptr;  // the backend's record of the music last started
  ~SdlMusic() override {
    if (current && *current == music) *current = nullptr;
    if (music) Mix_FreeMusic(music);  // halts it first when it is the current music
    if (stream) SDL_RWclose(stream);
  }
};

struct SdlEffect : AudioClip {
  Mix_Chunk* chunk = nullptr;
  // Resampled copies by pitch in hundredths; the sample buffers belong to us
  // (Mix_QuickLoad_RAW does not copy them).
  struct Pitched {
    std::vector<uint8_t> samples;
    Mix_Chunk* chunk = nullptr;
  };
  std::map<int, Pitched> pitched;
  ~SdlEffect() override {
    // Freeing a chunk halts every channel that plays it.
    for (auto& p : pitched) Mix_FreeChunk(p.second.chunk);
    if (chunk) Mix_FreeChunk(chunk);
  }
};

class SdlMixerBackend : public AudioBackend {
public:
  ~SdlMixerBackend() override { close(); }

  bool open(ChannelEvents* events, std::string* error) override {
    if (open_) return true;
    if (!mixerReady(error)) return false;
    silenceSoundLibrary();
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *error = SDL_GetError();
        return false;
      }
      ownsSubsystem_ = true;
    }
    // Missing decoders show up as a failed load of that one file.
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
      *error = mixError();
      Mix_Quit();
      if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
      ownsSubsystem_ = false;
      return false;
    }
    int frequency = 0;
    Mix_QuerySpec(&frequency, &format_, &outputChannels_);
    channels_ = Mix_AllocateChannels(16);
    gEvents.store(events, std::memory_order_release);
    Mix_ChannelFinished(&onChannelFinished);
    open_ = true;
    return true;
  }

  void close() override {
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    current_ = nullptr;
    Mix_ChannelFinished(nullptr);
    gEvents.store(nullptr, std::memory_order_release);
    Mix_CloseAudio();
    Mix_Quit();
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsSubsystem_ = false;
    open_ = false;
  }

  std::unique_ptr<AudioClip> loadMusic(const std::string& path, std::string* error) override {
    if (!mixerReady(error)) return nullptr;
    SDL_RWops* rw = openFile(path, error);
    if (!rw) return nullptr;
    Mix_Music* m = Mix_LoadMUS_RW(rw, 0);
    if (!m) {
      *error = mixError();
      SDL_RWclose(rw);
      return nullptr;
    }
    auto clip = std::make_unique<SdlMusic>();
    clip->music = m;
    clip->stream = rw;
    clip->current = &current_;
    return clip;
  }

  std::unique_ptr<AudioClip> loadEffect(const std::string& path, std::string* error) override {
    if (!mixerReady(error)) return nullptr;
    SDL_RWops* rw = openFile(path, error);
    if (!rw) return nullptr;
    Mix_Chunk* c = Mix_LoadWAV_RW(rw, 0);  // decoded whole: the stream is done with
    SDL_RWclose(rw);
    if (!c) {
      *error = mixError();
      return nullptr;
    }
    auto clip = std::make_unique<SdlEffect>();
    clip->chunk = c;
    return clip;
  }

  bool playMusic(AudioClip& music, bool loop) override {
    auto& m = static_cast<SdlMusic&>(music);
    // 0 plays once; -1 repeats until stopped.
    if (Mix_PlayMusic(m.music, loop ? -1 : 0) != 0) return false;
    current_ = m.music;
    return true;
  }
  void stopMusic() override { Mix_HaltMusic(); }
  void pauseMusic() override { Mix_PauseMusic(); }
  void resumeMusic() override { Mix_ResumeMusic(); }
  MusicState musicState() const override {
    if (!Mix_PlayingMusic()) return MusicState::Stopped;  // also true while paused
    return Mix_PausedMusic() ? MusicState::Paused : MusicState::Playing;
  }
  double musicPosition() const override {
    if (!current_ || !Mix_PlayingMusic()) return -1;
    double at = Mix_GetMusicPosition(current_);
    return at < 0 ? -1 : at;
  }

  int playEffect(AudioClip& effect, bool loop, float pitch, float pan, float gain) override {
    auto& e = static_cast<SdlEffect&>(effect);
    int channel = freeChannel();
    if (channel < 0) return -1;
    Mix_Chunk* chunk = chunkFor(e, pitch);
    Mix_Volume(channel, static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)));
    // Full volume on the side the sound is panned to, the other side fades.
    auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f - pan)));
    auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f + pan)));
    Mix_SetPanning(channel, left, right);  // 255/255 removes the panning effect
    return Mix_PlayChannel(channel, chunk, loop ? -1 : 0);
  }

  void stopChannel(int channel) override {
    if (channel >= 0 && channel < channels_) Mix_HaltChannel(channel);
  }
  void stopAllChannels() override { Mix_HaltChannel(-1); }

private:
  // The first channel with nothing on it; more channels are made when all
  // are busy, up to the most that ChannelEvents can follow.
  int freeChannel() {
    for (int c = 0; c < channels_; ++c) {
      if (!Mix_Playing(c)) return c;
    }
    if (channels_ >= ChannelEvents::kMaxChannels) return -1;
    int first = channels_;
    channels_ = Mix_AllocateChannels(std::min(channels_ * 2, ChannelEvents::kMaxChannels));
    return channels_ > first ? first : -1;
  }

  // Pitch changes speed and length together: the copy is resampled by
  // linear interpolation, frame i of the copy taken at i * pitch of the
  // original. Only 16-bit output is resampled; other formats play as
  // recorded.
  Mix_Chunk* chunkFor(SdlEffect& e, float pitch) {
    int key = static_cast<int>(std::lround(pitch * 100));
    if (key == 100 || format_ != AUDIO_S16SYS || outputChannels_ <= 0) return e.chunk;
    auto hit = e.pitched.find(key);
    if (hit != e.pitched.end()) return hit->second.chunk;
    const int ch = outputChannels_;
    const auto* src = reinterpret_cast<const int16_t*>(e.chunk->abuf);
    const size_t frames = e.chunk->alen / (sizeof(int16_t) * ch);
    const double step = key / 100.0;
    const size_t outFrames = std::max<size_t>(1, static_cast<size_t>(frames / step));
    SdlEffect::Pitched p;
    p.samples.resize(outFrames * ch * sizeof(int16_t));
    auto* dst = reinterpret_cast<int16_t*>(p.samples.data());
    for (size_t i = 0; i < outFrames; ++i) {
      double at = i * step;
      size_t i0 = std::min(static_cast<size_t>(at), frames ? frames - 1 : 0);
      size_t i1 = std::min(i0 + 1, frames ? frames - 1 : 0);
      double f = at - static_cast<double>(i0);
      for (int c = 0; c < ch; ++c) {
        double a = frames ? src[i0 * ch + c] : 0, b = frames ? src[i1 * ch + c] : 0;
        dst[i * ch + c] = static_cast<int16_t>(std::lround(a + (b - a) * f));
      }
    }
    p.chunk = Mix_QuickLoad_RAW(p.samples.data(), static_cast<Uint32>(p.samples.size()));
    if (!p.chunk) return e.chunk;
    Mix_Chunk* made = p.chunk;
    e.pitched.emplace(key, std::move(p));
    return made;
  }

  bool open_ = false;
  bool ownsSubsystem_ = false;
  Uint16 format_ = 0;
  int outputChannels_ = 0;
  int channels_ = 0;
  Mix_Music* current_ = nullptr;  // the music last started, while its clip lives
};

}  // namespace

std::unique_ptr<AudioBackend> makeSdlMixerBackend() { return std::make_unique<SdlMixerBackend>(); }

}  // namespace engine
