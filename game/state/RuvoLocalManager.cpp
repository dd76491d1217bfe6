#include "state/RuvoLocalManager.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/RenderTexture.h"
#include "engine/Settings.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "state/FreshLaunch.h"
#include "state/Progress.h"
#include "state/RuvoData.h"
#include "state/Wallet.h"

using engine::Settings;
using namespace engine;

namespace {
// Looks are item and colour numbers; anything past this is not one of ours.
constexpr int kMaxLook = 999;
// Where a snapshot stood is kept as whole numbers: anchors in millionths,
// sizes in thousandths of a point.
constexpr float kAnchorUnit = 1e6f;
constexpr float kSizeUnit = 1e3f;

struct Shot {
  const char* file;
  const char* key;  // prefix of its keys in the store
  RenderTexture* (RuvoData::*get)() const;
  void (RuvoData::*set)(RenderTexture*);
};
const Shot kShots[] = {
    {RuvoLocalManager::kFaceFile, "face", &RuvoData::getSaveFace, &RuvoData::setSaveFace},
    {RuvoLocalManager::kNecklaceFile, "necklace", &RuvoData::getSaveXiangLian, &RuvoData::setSaveXiangLian},
};

std::string lookKey(const RuvoData::Look& look) { return std::string("look") + look.name; }
std::string shotKey(const Shot& shot, const char* what) { return std::string(shot.key) + what; }

// The picture back as a snapshot of this window's size, placed as it was
// taken; null (one line said) when it cannot be.
RenderTexture* readShot(const Shot& shot) {
  Settings& store = Settings::instance();
  const std::string path = store.companionPath(shot.file);
  if (path.empty() || !isRegularFile(path)) return nullptr;  // never made: nothing to say
  std::string why;
  Strong<Image> image(Image::decodeFile(path, &why));
  if (!image) {
    logf("SAVE", "\"%s\" is damaged (%s); the game goes on without it", path.c_str(), why.c_str());
    return nullptr;
  }
  const Size window = Director::instance().windowSize();
  if (image->width() != static_cast<int>(window.width) || image->height() != static_cast<int>(window.height)) {
    logf("SAVE", "\"%s\" is %dx%d, not the window's %dx%d; the game goes on without it", path.c_str(), image->width(),
         image->height(), static_cast<int>(window.width), static_cast<int>(window.height));
    return nullptr;
  }
  const int w = store.getInt(shotKey(shot, "Width"), -1), h = store.getInt(shotKey(shot, "Height"), -1);
  if (w <= 0 || h <= 0) {
    logf("SAVE", "\"%s\" has no place kept with it; the game goes on without it", path.c_str());
    return nullptr;
  }
  Strong<Texture> texture(Texture::create(image.get()));
  Sprite* sprite = texture ? Sprite::create(texture.get()) : nullptr;
  RenderTexture* out = sprite ? RenderTexture::create(image->width(), image->height()) : nullptr;
  if (!out) return nullptr;  // the engine has said why
  Strong<Sprite> keep(sprite);
  sprite->setAnchor(Vec2(0, 0));
  sprite->setPosition(0, 0);
  if (!out->drawNode(sprite)) return nullptr;
  out->setAnchor(Vec2(store.getInt(shotKey(shot, "AnchorX"), 0) / kAnchorUnit,
                      store.getInt(shotKey(shot, "AnchorY"), 0) / kAnchorUnit));
  out->setContentSize(Size(w / kSizeUnit, h / kSizeUnit));
  return out;
}

// The scheduler's key of the timer that completes the pending writes.
const char* const kFinishTimer = "RuvoLocalManager.finishWrites";
// A frame's encoding is done well within this in play; a quicker run (tests
// stepping frames) waits for it here, so the file is always in place by then.
constexpr float kFinishAfter = 0.1f;

// Where a snapshot's picture is encoded before it replaces the kept one.
std::string stagingName(const Shot& shot) { return std::string(shot.key) + ".next.png"; }

const Shot& shotOf(int slot) { return kShots[slot]; }
}  // namespace

// One snapshot's picture being encoded and written on a worker; what is kept
// beside it is taken at the start (the snapshot may be replaced meanwhile).
struct RuvoLocalManager::PendingShot {
  std::shared_ptr<FileWrite> job;
  std::string staging;
  RenderTexture* texture = nullptr;  // only compared, as keptFace_
  Place place;
};

RuvoLocalManager::Place RuvoLocalManager::placeOf(RenderTexture* texture) {
  Place p;
  p.anchorX = static_cast<int>(texture->anchor().x * kAnchorUnit + 0.5f);
  p.anchorY = static_cast<int>(texture->anchor().y * kAnchorUnit + 0.5f);
  p.width = static_cast<int>(texture->contentSize().width * kSizeUnit + 0.5f);
  p.height = static_cast<int>(texture->contentSize().height * kSizeUnit + 0.5f);
  return p;
}

bool RuvoLocalManager::keepPlace(int slot, const Place& p) {
  const Shot& shot = shotOf(slot);
  return Settings::instance()
      .batch()
      .setInt(shotKey(shot, "AnchorX"), p.anchorX)
      .setInt(shotKey(shot, "AnchorY"), p.anchorY)
      .setInt(shotKey(shot, "Width"), p.width)
      .setInt(shotKey(shot, "Height"), p.height)
      .commit();
}

RuvoLocalManager::~RuvoLocalManager() = default;

bool RuvoLocalManager::startShot(int slot, RenderTexture* texture) {
  const Shot& shot = shotOf(slot);
  Settings& store = Settings::instance();
  if (!store.writable()) return false;  // another copy holds the folder: said once
  const std::string staging = store.companionPath(stagingName(shot));
  struct stat folder;
  if (staging.empty() || ::stat(store.folder().c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) {
    // No folder yet (or none at all): the store makes it, or says why not,
    // as it writes the picture here and now.
    return store.replaceFile(shot.file, [texture](const std::string& temp) { return texture->saveToFile(temp); }) &&
           keepPlace(slot, placeOf(texture));
  }
  // The pixels are read now, on this thread (the renderer's), unless the
  // snapshot holds them in memory; the worker makes the picture of them and
  // encodes and writes it.
  int left = 0, top = 0;
  std::shared_ptr<FileWrite> job;
  if (const Image* part = texture->heldPart(&left, &top)) {
    job = FileWrite::startPart(part, left, top, texture->pixelWidth(), texture->pixelHeight(), staging);
  } else {
    Strong<Image> image(texture->readPixels());
    if (!image) {
      logf("RENDERTEXTURE", "cannot write \"%s\": the pixels could not be read", shot.file);
      return false;
    }
    job = FileWrite::start(image.get(), staging, true);
  }
  auto pending = std::make_unique<PendingShot>();
  pending->staging = staging;
  pending->texture = texture;
  pending->place = placeOf(texture);
  pending->job = job;
  pending_[slot] = std::move(pending);
  scheduleFinish();
  return true;
}

void RuvoLocalManager::scheduleFinish() {
  Scheduler& scheduler = Director::instance().scheduler();
  if (scheduler.isScheduled(nullptr, kFinishTimer)) return;
  // However the timer ends (it fires, or the director is reset when the game
  // quits or relaunches), what is still pending is completed then.
  struct AtEnd {
    ~AtEnd() { RuvoLocalManager::getInstance()->finishWrites(); }
  };
  auto atEnd = std::make_shared<AtEnd>();
  // The timer's one run ends it, and with it the last holder of atEnd.
  scheduler.schedule(
      nullptr, kFinishTimer, [atEnd](float) {}, 0, 0, kFinishAfter);
}

void RuvoLocalManager::finishShot(int slot) {
  std::unique_ptr<PendingShot> pending = std::move(pending_[slot]);
  if (!pending) return;
  const Shot& shot = shotOf(slot);
  Settings& store = Settings::instance();
  const bool encoded = pending->job->wait();
  const std::string staging = pending->staging;
  // The finished picture replaces the kept one as durably as any write of
  // the store; the place beside it is kept only once the file is in place.
  bool kept = encoded && store.replaceFile(shot.file, [&staging](const std::string& temp) {
    return std::rename(staging.c_str(), temp.c_str()) == 0;
  });
  if (kept) {
    kept = keepPlace(slot, pending->place);
  } else {
    std::remove(staging.c_str());
  }
  // A failed write forgets the snapshot, so the next change tries again.
  RenderTexture*& last = slot == 0 ? keptFace_ : keptNecklace_;
  if (!kept && last == pending->texture) last = nullptr;
}

void RuvoLocalManager::finishWrites() {
  for (int slot = 0; slot < kSlots; ++slot) finishShot(slot);
}

RuvoLocalManager* RuvoLocalManager::getInstance() {
  static RuvoLocalManager* instance = FreshLaunch::track(new RuvoLocalManager(), &RuvoLocalManager::resetForTests);
  return instance;
}

void RuvoLocalManager::resetForTests() {
  // A relaunch inside the process is a quit: what was being written lands.
  finishWrites();
  keptFace_ = keptNecklace_ = nullptr;
}

void RuvoLocalManager::onReadLocal() {
  finishWrites();  // a picture still being written is the one to read back
  Settings& store = Settings::instance();
  RuvoData* data = RuvoData::getInstance();
  Progress& progress = Progress::instance();
  // Reading a flag that is true must not save a half-read record.
  progress.setSaver(nullptr);
  bought_.clear();
  for (const Progress::Step& step : progress.steps()) {
    if (!step.key.empty()) progress.setReached(step.name, store.getBool(step.key, false));
  }
  data->setRewardVideoStepNum(store.getInt("rewardVideoStepNum", 0));
  Wallet::load(store.getInt("coin", 0));
  progress.setSaver([this] { onWriteLocal(); });

  for (const RuvoData::Look& look : RuvoData::looks()) {
    const std::string key = lookKey(look);
    if (!store.has(key)) continue;
    int value = store.getInt(key, look.launchDefault);
    if (value < 0 || value > kMaxLook) {
      logf("SAVE", "the kept look \"%s\" is %d, not an item or colour number; it starts as %d", key.c_str(), value,
           look.launchDefault);
      value = look.launchDefault;
    }
    data->setLook(look, value);
  }
  for (const Shot& shot : kShots) {
    RenderTexture* texture = readShot(shot);
    if (!texture) continue;
    if (RenderTexture* old = (data->*shot.get)()) old->release();
    texture->retain();  // the record's reference, as when a screen takes one
    (data->*shot.set)(texture);
    (shot.get == &RuvoData::getSaveFace ? keptFace_ : keptNecklace_) = texture;
  }
}

std::string RuvoLocalManager::boughtKey(const std::string& name, int number) {
  return "bought:" + name + ":" + std::to_string(number);
}

bool RuvoLocalManager::getIsBought(const std::string& name, int number) const {
  return bought_.count({name, number}) != 0 || Settings::instance().getBool(boughtKey(name, number), false);
}

void RuvoLocalManager::addBought(const std::string& name, int number) { bought_.insert({name, number}); }

void RuvoLocalManager::forgetBought() {
  bought_.clear();
  Settings& store = Settings::instance();
  Settings::Batch batch = store.batch();
  for (const std::string& key : store.keysStartingWith("bought:")) batch.setBool(key, false);
  batch.commit();
}

void RuvoLocalManager::onWriteLocal() {
  RuvoData* data = RuvoData::getInstance();
  Settings::Batch batch = Settings::instance().batch();
  for (const auto& [name, number] : bought_) batch.setBool(boughtKey(name, number), true);
  for (const Progress::Step& step : Progress::instance().steps()) {
    if (!step.key.empty()) batch.setBool(step.key, step.reached);
  }
  batch.setInt("coin", data->getCoinNum())
      .setInt("rewardVideoStepNum", data->getRewardVideoStepNum())
      .commit();  // a failure is logged by the store and retried at the next save
}

void RuvoLocalManager::onWriteLooks() {
  RuvoData* data = RuvoData::getInstance();
  Settings& store = Settings::instance();
  Settings::Batch batch = store.batch();
  for (const RuvoData::Look& look : RuvoData::looks()) {
    // A look never chosen reads back as its default without a key, so a game
    // that changed nothing writes nothing.
    const int value = data->getLook(look);
    if (value != store.getInt(lookKey(look), look.launchDefault)) batch.setInt(lookKey(look), value);
  }
  batch.commit();  // a failure is logged by the store and retried at the next save
  for (int slot = 0; slot < kSlots; ++slot) {
    const Shot& shot = shotOf(slot);
    RenderTexture*& kept = slot == 0 ? keptFace_ : keptNecklace_;
    RenderTexture* now = (data->*shot.get)();
    if (!now || now == kept) continue;
    finishShot(slot);  // an earlier picture of the same slot lands first
    kept = startShot(slot, now) ? now : nullptr;
  }
}

void RuvoLocalManager::onStartAfresh(bool everything) {
  // A picture still being written must not come back after its removal.
  finishWrites();
  RuvoData* data = RuvoData::getInstance();
  data->resetLooks();
  Settings& store = Settings::instance();
  for (const Shot& shot : kShots) {
    if (!store.removeFile(shot.file)) logf("SAVE", "cannot remove \"%s\"", store.companionPath(shot.file).c_str());
  }
  keptFace_ = keptNecklace_ = nullptr;
  if (everything) {
    forgetBought();
    Wallet::empty();
    data->setRewardVideoStepNum(0);
    for (const Progress::Step& step : Progress::instance().steps()) Progress::instance().setReached(step.name, false);
    onWriteLocal();
  }
  onWriteLooks();
}
