#include "state/RuvoLocalManager.h"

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

bool writeShot(const Shot& shot, RenderTexture* texture) {
  Settings& store = Settings::instance();
  if (!store.replaceFile(shot.file, [texture](const std::string& temp) { return texture->saveToFile(temp); })) {
    return false;
  }
  return store.batch()
      .setInt(shotKey(shot, "AnchorX"), static_cast<int>(texture->anchor().x * kAnchorUnit + 0.5f))
      .setInt(shotKey(shot, "AnchorY"), static_cast<int>(texture->anchor().y * kAnchorUnit + 0.5f))
      .setInt(shotKey(shot, "Width"), static_cast<int>(texture->contentSize().width * kSizeUnit + 0.5f))
      .setInt(shotKey(shot, "Height"), static_cast<int>(texture->contentSize().height * kSizeUnit + 0.5f))
      .commit();
}
}  // namespace

RuvoLocalManager* RuvoLocalManager::getInstance() {
  static RuvoLocalManager* instance = FreshLaunch::track(new RuvoLocalManager(), &RuvoLocalManager::resetForTests);
  return instance;
}

void RuvoLocalManager::resetForTests() { keptFace_ = keptNecklace_ = nullptr; }

void RuvoLocalManager::onReadLocal() {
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
  for (const Shot& shot : kShots) {
    RenderTexture*& kept = shot.get == &RuvoData::getSaveFace ? keptFace_ : keptNecklace_;
    RenderTexture* now = (data->*shot.get)();
    if (!now || now == kept) continue;
    kept = writeShot(shot, now) ? now : nullptr;
  }
}

void RuvoLocalManager::onStartAfresh(bool everything) {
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
