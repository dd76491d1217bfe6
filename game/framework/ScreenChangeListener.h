// How a layer above the framework takes part in every screen change (the
// button bar, the effect layer): it implements this, and start-up hands it
// to RuvoScreenManager::setChangeListeners.
#pragma once
#include "framework/ScreenTable.h"

// A layer above the framework that takes part in every screen change.
class ScreenChangeListener {
public:
  // A change has begun: the new screen is already current, the banner hidden.
  virtual void onScreenChangeBegan() {}
  // The new screen is about to be built (before its adverts and its view):
  // its row, or null for a screen the table does not know.
  virtual void onScreenBuilding(const ScreenRow* row) { (void)row; }

protected:
  virtual ~ScreenChangeListener() = default;
};
