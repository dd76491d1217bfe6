#include "overlay/RuvoButtonLayer.h"

#include "overlay/RuvoEffectLayer.h"

#include "framework/RootLayer.h"

#include <cstdlib>
#include <string>

#include "audio/RuvoSoundManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "framework/RuvoScreenManager.h"
#include "framework/ScreenFit.h"
#include "host/RuvoSDKManager.h"
#include "overlay/GrownUpGate.h"
#include "overlay/RisingBalloons.h"
#include "overlay/RuvoEffectLayer.h"

using namespace engine;

namespace {
const char* const kClick = "click_btn.mp3";

void click() { RuvoSoundManager::getInstance()->onPlayEffect(kClick); }

// Makes the start-afresh dialog (a higher folder's); null: the button only
// passes the gate.
Node* (*afreshFactory)() = nullptr;

// Slides a button to a place of the column in 0.3 s, after stopping whatever
// it was doing (so a press during a fold or unfold restarts the other one).
void slide(Node* button, Vec2 to, bool backIn) {
  button->stopAllActions();
  TimedAction* move = MoveTo::create(0.3, to);
  button->runAction(backIn ? static_cast<Action*>(BackIn::create(move)) : BackOut::create(move));
}
}  // namespace

RuvoButtonLayer* RuvoButtonLayer::create() { return makeObject<RuvoButtonLayer>(); }

RuvoButtonLayer* RuvoButtonLayer::getInstance() { return rootLayerInstance<RuvoButtonLayer>(); }

void RuvoButtonLayer::onEnter() {
  // Built when the bar first joins the scene (at start-up, right after it
  // is created), so the window size and search paths are those of the run.
  if (!built) {
    built = true;
    onRun();
  }
  Layer::onEnter();
}

void RuvoButtonLayer::clearMembers() {
  setOnButton = setOffButton = homeButton = musicOnButton = musicOffButton = soundOnButton = soundOffButton = nullptr;
  nextButton = lastButton = saveButton = moreButton = mapButton = commonButton = afreshButton = nullptr;
  settingsMenu = navigationMenu = nullptr;
}

// Puts the bar back to its unbuilt state: the children go before the pointers to them are cleared,
// and built = false lets the next onEnter run onRun again.
void RuvoButtonLayer::resetForTests() {
  stopAllActions();
  removeAllChildren();
  removeFromParent();
  clearMembers();
  pendingChange.reset();
  setVisible(true);
  built = false;
}

void RuvoButtonLayer::onRun() {
  const float s = ScreenFit::smallScale();
  const float big = ScreenFit::bigScale();
  const Size win = Director::instance().windowSize();

  auto button = [this, s](const char* picture, void (RuvoButtonLayer::*handler)(Node*)) {
    ImageMenuItem* item = ImageMenuItem::create(picture, picture, picture,
                                                [this, handler](MenuItem* sender) { (this->*handler)(sender); });
    if (item) {
      item->setScale(s);
      // Named after its picture ("mainbtn_save"), so scripts can press it.
      std::string name = picture;
      item->setName(name.substr(0, name.rfind('.')));
    }
    return item;
  };
  setOnButton = button("mainbtn_set_on.png", &RuvoButtonLayer::onSetOn);
  setOffButton = button("mainbtn_set_off.png", &RuvoButtonLayer::onSetOff);
  homeButton = button("mainbtn_home.png", &RuvoButtonLayer::onHome);
  musicOnButton = button("mainbtn_music_on.png", &RuvoButtonLayer::onMusicOff);
  musicOffButton = button("mainbtn_music_off.png", &RuvoButtonLayer::onMusicOn);
  soundOnButton = button("mainbtn_sound_on.png", &RuvoButtonLayer::onSoundOff);
  soundOffButton = button("mainbtn_sound_off.png", &RuvoButtonLayer::onSoundOn);
  nextButton = button("mainbtn_next.png", &RuvoButtonLayer::onNext);
  lastButton = button("mainbtn_last.png", &RuvoButtonLayer::onLast);
  saveButton = button("mainbtn_save.png", &RuvoButtonLayer::onSave);
  moreButton = button("mainbtn_more.png", &RuvoButtonLayer::onMore);
  mapButton = button("mainbtn_map.png", &RuvoButtonLayer::onMap);
  commonButton = button("_0000_1.png", &RuvoButtonLayer::onCommon);
  afreshButton = button("mainbtn_afresh.png", &RuvoButtonLayer::onAfresh);
  ImageMenuItem* all[] = {setOnButton,   setOffButton,   homeButton,   musicOnButton, musicOffButton,
                          soundOnButton, soundOffButton, nextButton,   lastButton,    saveButton,
                          moreButton,    mapButton,      commonButton, afreshButton};
  for (ImageMenuItem* item : all) {
    if (!item) {
      // Only an allocation failure gets here (a missing picture still gives
      // an empty button); a bar with holes would crash its handlers.
      engine::logf("BUTTONS", "cannot create the button bar; the bar stays empty");
      clearMembers();
      return;
    }
  }
  setOnButton->setPosition(0, 0);
  setOffButton->setPosition(0, 0);

  settingsMenu = Menu::create({homeButton, afreshButton, musicOnButton, musicOffButton, soundOnButton, soundOffButton,
                               saveButton, commonButton, moreButton, mapButton, setOnButton, setOffButton});
  navigationMenu = Menu::create({nextButton, lastButton});
  if (!settingsMenu || !navigationMenu) {
    engine::logf("BUTTONS", "cannot create the button menus; the bar stays empty");
    clearMembers();
    return;
  }
  addChild(settingsMenu);
  settingsMenu->setPosition(0, 0);
  addChild(navigationMenu);
  navigationMenu->setPosition(0, 0);

  const float top = win.height - big * 180;
  nextButton->setPosition(win.width - (nextButton->contentSize().width * 0.5f + margin) * nextButton->scaleX(), top);
  lastButton->setPosition((lastButton->contentSize().width * 0.5f + margin) * lastButton->scaleX(), top);
  pulseBase[0] = nextButton->scaleX();
  pulseBase[1] = lastButton->scaleX();
  pulseWhileShown();
  Director::instance().scheduler().schedule(
      this, "pulse-while-shown", [this](float) { pulseWhileShown(); }, 0, -1, 0);
  // The column hangs from the back button's place, lowered by s points.
  settingsMenu->setPosition(lastButton->position().x, lastButton->position().y - nextButton->scaleY());
  // Folded without the press's click: nobody pressed it (and a sound now
  // would open the audio device before the first frame is shown).
  foldingQuietly = true;
  onSetOff();
  foldingQuietly = false;
}

void RuvoButtonLayer::pulseWhileShown() {
  constexpr int kPulse = 0x9075e;
  ImageMenuItem* buttons[2] = {nextButton, lastButton};
  for (int i = 0; i < 2; ++i) {
    ImageMenuItem* b = buttons[i];
    if (!b) continue;
    const bool shown = b->visibleInTree();
    const bool pulsing = b->actionByTag(kPulse) != nullptr;
    if (shown == pulsing) continue;
    b->stopActionsByTag(kPulse);
    b->setScale(pulseBase[i]);
    if (!shown) continue;
    Action* pulse = RepeatForever::create(Sequence::create({
        ScaleTo::create(1.5, pulseBase[i] * 0.9f),
        ScaleTo::create(1.5, pulseBase[i]),
    }));
    if (!pulse) continue;
    pulse->setTag(kPulse);
    b->runAction(pulse);
  }
}

Vec2 RuvoButtonLayer::columnSlot(int k) const {
  if (!setOnButton) return Vec2();
  float d = (setOnButton->contentSize().height + margin) * ScreenFit::smallScale();
  return Vec2(0, -k * d);
}

Vec2 RuvoButtonLayer::homeUnfolded() const {
  if (!setOnButton) return Vec2();
  return Vec2((setOnButton->contentSize().width + margin) * ScreenFit::smallScale(), 0);
}

Vec2 RuvoButtonLayer::soundUnfolded() const { return Vec2(homeUnfolded().x, columnSlot(1).y); }

void RuvoButtonLayer::showSwitches() {
  RuvoSoundManager* sound = RuvoSoundManager::getInstance();
  musicOnButton->setVisible(sound->getMusicOn());
  musicOffButton->setVisible(!sound->getMusicOn());
  soundOnButton->setVisible(sound->getSoundOn());
  soundOffButton->setVisible(!sound->getSoundOn());
}

void RuvoButtonLayer::changeScene() {
  if (!settingsMenu) return;
  const ScreenRow* row = ScreenTable::find(RuvoScreenManager::getInstance()->getCurrentScene());
  if (!row) return;
  const BarButtons& bar = row->bar;
  setVisible(bar.shown);
  // On a screen that hides the bar, the next and back buttons keep their old visibility; the map
  // button is set either way.
  if (bar.shown) {
    nextButton->setVisible(bar.next);
    lastButton->setVisible(bar.back);
  }
  mapButton->setVisible(bar.map);
}

void RuvoButtonLayer::onScreenBuilding(const ScreenRow*) { changeScene(); }

void RuvoButtonLayer::onSetOn(Node*) {
  if (!settingsMenu) return;
  const float s = ScreenFit::smallScale();
  click();
  setOnButton->runAction(Sequence::create({
      ScaleTo::create(0.15, s * 1.1f),
      ScaleTo::create(0.15, s),
      Hide::create(),
  }));
  setOffButton->runAction(Sequence::create({Delay::create(0.3), Show::create()}));

  homeButton->stopAllActions();
  homeButton->setVisible(true);
  slide(homeButton, homeUnfolded(), false);
  // For grown-ups, so out along the top beside home rather than in the
  // column a child reaches first.
  afreshButton->stopAllActions();
  afreshButton->setVisible(true);
  slide(afreshButton, homeUnfolded() * 2.0f, false);
  // The music switch heads the column, the sound switch stands beside it.
  showSwitches();
  slide(musicOnButton, columnSlot(1), false);
  slide(musicOffButton, columnSlot(1), false);
  slide(soundOnButton, soundUnfolded(), false);
  slide(soundOffButton, soundUnfolded(), false);
  saveButton->stopAllActions();
  saveButton->setVisible(true);
  slide(saveButton, columnSlot(2), false);
  commonButton->stopAllActions();
  commonButton->setVisible(true);
  slide(commonButton, columnSlot(3), false);
  slide(moreButton, columnSlot(4), false);
  slide(mapButton, columnSlot(5), false);
}

void RuvoButtonLayer::onSetOff(Node*) {
  if (!settingsMenu) return;
  const float s = ScreenFit::smallScale();
  if (!foldingQuietly) click();
  setOnButton->runAction(Sequence::create({Delay::create(0.3), Show::create()}));
  setOffButton->runAction(Sequence::create({
      ScaleTo::create(0.15, s * 1.1f),
      ScaleTo::create(0.15, s),
      Hide::create(),
  }));
  for (ImageMenuItem* item : {musicOnButton, musicOffButton, soundOnButton, soundOffButton, saveButton, commonButton,
                              homeButton, afreshButton}) {
    item->stopAllActions();
    item->runAction(Sequence::create({BackIn::create(MoveTo::create(0.3, Vec2(0, 0))), Hide::create()}));
  }
  slide(moreButton, columnSlot(1), true);
  // The map button's visibility belongs to changeScene().
  slide(mapButton, columnSlot(2), false);
}

void RuvoButtonLayer::onHome(Node*) {
  onSetOff();
  RuvoScreenManager::getInstance()->changeScene(SCENE_HOME);
  click();
}

void RuvoButtonLayer::onMap(Node*) {
  onSetOff();
  click();
  RuvoScreenManager::getInstance()->changeScene(SCENE_MAP);
}

// Goes to the map whatever screen came before; no history is consulted.
void RuvoButtonLayer::onLast(Node*) {
  click();
  RuvoScreenManager::getInstance()->changeScene(SCENE_MAP);
  onSetOff();
}

void RuvoButtonLayer::onSave(Node*) {
  onSetOff();
  click();
  RuvoEffectLayer::getInstance()->addPrintScreen();
}

void RuvoButtonLayer::onMore(Node*) {
  onSetOff();
  GrownUpGate::ask([] { RuvoSDKManager::onMore(); });
  click();
}

void RuvoButtonLayer::onCommon(Node*) {
  GrownUpGate::ask([] { RuvoSDKManager::onCommon(); });
}

void RuvoButtonLayer::onAfresh(Node*) {
  onSetOff();
  click();
  GrownUpGate::ask([] {
    if (afreshFactory) {
      if (Node* dialog = afreshFactory()) RuvoEffectLayer::getInstance()->addChild(dialog, 9000);
    }
  });
}

void RuvoButtonLayer::setAfreshFactory(Node* (*factory)()) { afreshFactory = factory; }

// Each switch does what its picture says: the music button the music only,
// the sound button the effects only.
void RuvoButtonLayer::onMusicOff(Node*) {
  if (!settingsMenu) return;
  click();
  RuvoSoundManager::getInstance()->onStopMusic();
  showSwitches();
}

void RuvoButtonLayer::onMusicOn(Node*) {
  if (!settingsMenu) return;
  click();
  RuvoSoundManager::getInstance()->onPlayMusic();
  showSwitches();
}

void RuvoButtonLayer::onSoundOff(Node*) {
  if (!settingsMenu) return;
  RuvoSoundManager::getInstance()->onStopSound();
  showSwitches();
}

void RuvoButtonLayer::onSoundOn(Node*) {
  if (!settingsMenu) return;
  RuvoSoundManager::getInstance()->onPlaySound();
  click();  // the first sound heard again
  showSwitches();
}

// Holding the carrier keeps the pointer valid; once it is detached from the effect layer, the
// change no longer counts as pending.
bool RuvoButtonLayer::getIsChangePending() const { return pendingChange && pendingChange->parent(); }

void RuvoButtonLayer::onNext(Node*) {
  if (!settingsMenu || getIsChangePending()) return;
  nextButton->setVisible(false);
  const ScreenRow* row = ScreenTable::find(RuvoScreenManager::getInstance()->getCurrentScene());
  if (row && row->next == NextStep::Celebrate) {
    onBalloons();
    RuvoSoundManager::getInstance()->onPlayEffect("hecai.mp3");
    if (Node* carrier = Node::create()) {
      pendingChange.reset(carrier);
      RuvoEffectLayer::getInstance()->addChild(carrier);
      carrier->runAction(Sequence::create({
          Delay::create(3.0),
          CallBack::create([] { RuvoScreenManager::getInstance()->changeScene(SCENE_MAP); }),
      }));
    }
  } else {
    RuvoScreenManager::getInstance()->changeScene(SCENE_MAP);
  }
  onSetOff();
}

// The balloons are children of the bar, so removeAllChildren in resetForTests takes them too.
void RuvoButtonLayer::onBalloons() { addRisingBalloons(this); }
