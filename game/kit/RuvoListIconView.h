// One item of an item list: its picture (a sprite named "icon"), and what
// the lock flow and the game state know it by. Screens derive their own
// icon and decide in onClick what a tap does.
#pragma once
#include <string>

#include "framework/RuvoBaseView.h"

class RuvoListIconView : public RuvoBaseView {
public:
  RUVO_CREATE_FUNC(RuvoListIconView)

  // Tint of the picture of the selected item.
  static constexpr engine::Color3B kSelectedTint{166, 166, 166};
  // Content size = picture size x this.
  static constexpr float kIconFrame = 1.28f;

  // The item was tapped and is not locked. Base: nothing.
  virtual void onClick();

  int getIconNum() const { return IconNum; }
  void setIconNum(int n) { IconNum = n; }
  int getIconStyle() const { return IconStyle; }
  void setIconStyle(int style) { IconStyle = style; }
  // The owning list (not owned).
  engine::Node* getListView() const { return ListView; }
  void setListView(engine::Node* list) { ListView = list; }
  const std::string& getFileName() const { return FileName; }
  void setFileName(const std::string& path) { FileName = path; }
  const std::string& getIconName() const { return IconName; }
  void setIconName(const std::string& name) { IconName = name; }
  bool getIsLock() const { return IsLock; }
  void setIsLock(bool locked) { IsLock = locked; }

  // Remembers the path and adds its picture. The first picture becomes the
  // child "icon": the view is anchored at its centre and its content size is
  // the picture's x 1.28. Later pictures are layered on top as children of
  // "icon". Each new picture stands at the centre of the view's content
  // size. Then the lock registry may mark the item locked and badge it.
  // A missing picture gives an empty sprite (the loader logs why).
  void addFile(const std::string& path);
  // Tints "icon" grey when selected, white otherwise.
  void onClickEffect(bool selected);

protected:
  int IconNum = 0;
  int IconStyle = 0;
  engine::Node* ListView = nullptr;
  std::string FileName;
  std::string IconName;
  bool IsLock = false;
};
